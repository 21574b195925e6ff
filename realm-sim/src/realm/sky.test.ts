import { describe, expect, it } from 'vitest';
import { realmsRole, skyCommand } from './sky.ts';

describe('the demo realm sky commands', () => {
  it.each([
    ['/weather', ' snow', ['The weather turns: snow.', 'TALVANE_WEATHER:snow']],
    ['/weather', ' storm 0.5', ['The weather turns: storm.', 'TALVANE_WEATHER:storm:0.5']],
    ['/WEATHER', ' None', ['The sky clears.', 'TALVANE_WEATHER:none']],
    ['/weather', ' custom {"shape":"blob","density":600}', ['The sky changes as you asked.', 'TALVANE_WEATHER:custom:{"shape":"blob","density":600}']],
    ['/weather', ' custom 1 {"size":[300,300]}', ['The sky changes as you asked.', 'TALVANE_WEATHER:custom:1:{"size":[300,300]}']],
    ['/fx', ' lightning', ['TALVANE_FX:lightning']],
    ['/fx', ' tint #ff0000 4', ['TALVANE_FX:tint:#ff0000:4']],
    ['/fx', ' shake 2', ['TALVANE_FX:shake:2']],
    ['/fx', ' burst 3 {"dir":"left"}', ['TALVANE_FX:burst:3:{"dir":"left"}']],
    ['/fx', ' raw tint:nocolour', ['TALVANE_FX:tint:nocolour']],
  ])('%s%s', (command, arg, lines) => {
    expect(skyCommand(command, arg)).toEqual(lines);
  });

  it.each([
    ['/weather', ''],
    ['/weather', ' hail'],
    ['/weather', ' custom'],
    ['/fx', ' meteor'],
    ['/fx', ''],
  ])('%s%s answers with how to use it', (command, arg) => {
    const lines = skyCommand(command, arg)!;
    expect(lines).toHaveLength(1);
    expect(lines[0]).toMatch(/^Write \//);
  });

  it('leaves other commands alone and names the staff accounts', () => {
    expect(skyCommand('/ravens', '')).toBeNull();
    expect([realmsRole('staff'), realmsRole('Staff Ana'), realmsRole('frodo'), realmsRole('staffordshire')]).toEqual(['staff', 'staff', 'player', 'player']);
  });
});
