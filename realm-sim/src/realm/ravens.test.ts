import { describe, expect, it } from 'vitest';
import { ravensCommand, seedInbox, unreadFor, type RavenKeeper } from './ravens.ts';
import { World } from './world.ts';

function keeper(name: string) {
  const said: string[] = [];
  const pending: (() => void)[] = [];
  const me: RavenKeeper = { name, say: (...lines) => void said.push(...lines), later: (fn) => void pending.push(fn) };
  const run = (line: string) => {
    const [cmd, ...rest] = line.split(/\s+/);
    said.length = 0;
    ravensCommand(world, me, cmd, rest);
    return [...said];
  };
  let world!: World;
  return { me, said, pending, run, bind: (w: World) => ((world = w), undefined) };
}

function setUp() {
  const world = new World();
  const ann = keeper('Ann');
  const bob = keeper('Bob');
  ann.bind(world);
  bob.bind(world);
  return { world, ann, bob };
}

describe('demo realm ravens', () => {
  it('seeds a first inbox once: the Warden, Gimrek, and one already read', () => {
    const { world, ann } = setUp();
    seedInbox(world, 'Ann');
    seedInbox(world, 'ann');
    const inbox = ann.run('/ravens').filter((l) => l.startsWith('TALVANE_RAVEN:'));
    expect(inbox).toHaveLength(3);
    expect(inbox.filter((l) => /:The Warden of Bree:/.test(l))).toHaveLength(1);
    expect(inbox.filter((l) => /^TALVANE_RAVEN:\d+:\d+:0:Gimrek:/.test(l))).toHaveLength(1);
    expect(unreadFor(world, 'Ann')).toBe(0);
  });

  it('Gimrek reads a raven later and answers the first from each sender', () => {
    const { world, ann } = setUp();
    ann.run('/raven Gimrek Hello there');
    expect(ann.run('/ravens sent')[0]).toMatch(/^TALVANE_RAVEN_SENT:\d+:\d+:Gimrek:Hello there:0$/);
    ann.pending.splice(0).forEach((fn) => fn());
    expect(ann.run('/ravens sent')[0]).toMatch(/:Hello there:[1-9]\d*$/);
    expect(unreadFor(world, 'Ann')).toBe(1);
    ann.run('/raven Gimrek Again');
    ann.pending.splice(0).forEach((fn) => fn());
    expect(unreadFor(world, 'Ann')).toBe(1);
  });

  it('puts away only what belongs to the one who asks', () => {
    const { world, ann, bob } = setUp();
    ann.run('/raven Bob Meet at the Pony');
    const id = world.ravens[0].id;
    expect(bob.run(`/ravens sent delete-id ${id}`)).toEqual(['TALVANE_RAVEN_RESULT:There is no such raven on your Sent list.']);
    expect(ann.run(`/ravens delete-id ${id}`)).toEqual(['TALVANE_RAVEN_RESULT:There is no such raven in your inbox.']);
    ann.run(`/ravens sent delete-id ${id}`);
    expect(ann.run('/ravens sent')).toEqual(['TALVANE_RAVEN_SENT_END']);
    expect(bob.run('/ravens').some((l) => l.endsWith(':Ann:Meet at the Pony'))).toBe(true);
    bob.run(`/ravens delete-id ${id}`);
    expect(world.ravens).toHaveLength(0);
  });

  it('fills a first inbox with as many more ravens as the realm was started with', () => {
    const { world, ann } = setUp();
    world.extraInboxRavens = 500;
    seedInbox(world, 'Ann');
    const unreadBefore = unreadFor(world, 'Ann');
    const inbox = ann.run('/ravens').filter((l) => l.startsWith('TALVANE_RAVEN:'));
    expect(inbox).toHaveLength(503);
    const fields = inbox.map((l) => /^TALVANE_RAVEN:(\d+):(\d+):([01]):([^:]+):([^:]+)$/.exec(l));
    expect(fields.every(Boolean)).toBe(true);
    expect(new Set(fields.map((m) => m![1])).size).toBe(503);
    // Some new, some read, from more than one sender: a list that exercises every card's look.
    expect(unreadBefore).toBe(2 + 500 - Math.floor(500 / 3));
    expect(new Set(fields.map((m) => m![4])).size).toBeGreaterThan(2);
  });
});
