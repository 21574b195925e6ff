// The demo realm's weather and effects commands, for trying every preset, a realm-written
// description and each on-screen effect by hand or from a test; and the staff account, which
// may choose the test realm.
const PRESETS = ['snow', 'rain', 'storm', 'leaves', 'embers', 'ash', 'petals', 'fireflies', 'mist', 'bubbles'] as const;
const FX_KINDS = ['lightning', 'flash', 'shake', 'fireworks', 'tint', 'burst'] as const;

/** Accounts named like this are staff in the demo realm. */
export const STAFF_ACCOUNT = /^staff\b/i;

export function realmsRole(account: string): 'staff' | 'player' {
  return STAFF_ACCOUNT.test(account) ? 'staff' : 'player';
}

const USAGE_WEATHER = `Write /weather and one of ${PRESETS.join(', ')}, none, or custom and a JSON description; a strength 0.1 to 1 may follow the name.`;
const USAGE_FX = `Write /fx and one of ${FX_KINDS.join(', ')}, or a whole effect after "raw".`;

/**
 * The lines a sky command answers with, or null for another command.
 *   /weather NAME [STRENGTH] | /weather custom [STRENGTH] {JSON}
 *   /fx KIND [FIELDS...]      | /fx raw TEXT (sent as it is, to try malformed effects)
 *   /sky                      a storm with its lightning, then fireworks
 */
export function skyCommand(command: string, arg: string): string[] | null {
  switch (command.toLowerCase()) {
    case '/weather':
      return weather(arg.trim());
    case '/fx':
      return fx(arg.trim());
    case '/sky':
      return ['Thunder rolls over the hills; the sky splits.', 'TALVANE_WEATHER:storm:1', 'TALVANE_FX:lightning', 'TALVANE_FX:fireworks'];
    default:
      return null;
  }
}

function weather(arg: string): string[] {
  const m = /^([a-z]+)(?:\s+([0-9.]+))?(?:\s+(\{.*\}))?$/i.exec(arg);
  if (!m) return [USAGE_WEATHER];
  const [, name, strength, json] = m;
  const lower = name.toLowerCase();
  const strengthField = strength ? `:${strength}` : '';
  if (lower === 'custom') {
    if (!json) return [USAGE_WEATHER];
    return ['The sky changes as you asked.', `TALVANE_WEATHER:custom${strengthField}:${json}`];
  }
  if (lower !== 'none' && !(PRESETS as readonly string[]).includes(lower)) return [USAGE_WEATHER];
  return [lower === 'none' ? 'The sky clears.' : `The weather turns: ${lower}.`, `TALVANE_WEATHER:${lower}${strengthField}`];
}

function fx(arg: string): string[] {
  if (arg.toLowerCase().startsWith('raw ')) return [`TALVANE_FX:${arg.slice(4)}`];
  const [kind = '', ...fields] = arg.split(/\s+/);
  const lower = kind.toLowerCase();
  if (!(FX_KINDS as readonly string[]).includes(lower)) return [USAGE_FX];
  if (lower === 'burst') {
    const seconds = fields[0] && /^[0-9.]+$/.test(fields[0]) ? fields.shift() : '5';
    const json = fields.join(' ') || '{"shape":"glow","colours":["#ffd36e","#8fd3ff"],"dir":"up","speed":[40,120],"size":[1.5,3],"density":120,"twinkle":true}';
    return [`TALVANE_FX:burst:${seconds}:${json}`];
  }
  return [`TALVANE_FX:${[lower, ...fields].join(':')}`];
}
