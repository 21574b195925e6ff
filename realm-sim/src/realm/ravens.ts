// The demo realm's ravens: every character finds a few waiting on first entering, Gimrek reads
// what is sent to him and answers, and putting a raven away touches only the one who asks.
import type { Raven, World } from './world.ts';

const now = () => Math.floor(Date.now() / 1000);

/** How long Gimrek takes to read a raven: long enough to see "Not read yet" first. */
export const GIMREK_READS_AFTER_MS = 1500;

export interface RavenKeeper {
  readonly name: string;
  say(...lines: string[]): void;
  /** A timer the adventure cancels when the connection ends. */
  later(fn: () => void, ms: number): void;
}

const seeded = new WeakMap<World, Set<string>>();
const answered = new WeakMap<World, Set<string>>();

function once(map: WeakMap<World, Set<string>>, world: World, key: string): boolean {
  let set = map.get(world);
  if (!set) map.set(world, (set = new Set()));
  if (set.has(key)) return false;
  set.add(key);
  return true;
}

const same = (a: string, b: string) => a.toLowerCase() === b.toLowerCase();

/** A first-time character's inbox: a word from the world, a new raven from Gimrek, one read, after any older ones the realm was started with. */
export function seedInbox(world: World, name: string): void {
  if (!once(seeded, world, name.toLowerCase())) return;
  const t = now();
  // A long inbox: older ravens from several senders, oldest first as the realm lists them, every
  // third already read, lengths varying.
  const senders = ['Gimrek', 'Elwing', 'Melian', 'The Warden of Bree'];
  for (let i = world.extraInboxRavens; i > 0; i--) {
    const r = world.sendRaven(senders[i % senders.length], name, `Raven ${i} of the long road, ${'news from the road, '.repeat(1 + (i % 5))}and more to follow.`);
    r.time = t - 3 * 86400 - i * 3600;
    if (i % 3 === 0) {
      r.read = true;
      r.readAt = r.time + 600;
    }
  }
  const old = world.sendRaven('Gimrek', name, 'Welcome to Bree! Find me by the fire if you need an axe.');
  old.time = t - 3 * 86400;
  old.read = true;
  old.readAt = t - 2 * 86400;
  const warden = world.sendRaven('The Warden of Bree', name, 'The gates close at dusk. Travellers are asked to mind the road.');
  warden.time = t - 3600;
  world.sendRaven('Gimrek', name, 'Trolls seen east of the Weather Hills. Send me a raven when you are back.').time = t - 600;
}

export function unreadFor(world: World, name: string): number {
  return world.ravens.filter((r) => same(r.to, name) && !r.read && !r.goneFromInbox).length;
}

const inboxOf = (world: World, name: string) => world.ravens.filter((r) => same(r.to, name) && !r.goneFromInbox);
const sentOf = (world: World, name: string) => world.ravens.filter((r) => same(r.from, name) && !r.goneFromSent);

function forget(world: World, r: Raven): void {
  if (r.goneFromInbox && r.goneFromSent) world.ravens.splice(world.ravens.indexOf(r), 1);
}

/** Tells whoever is present their unread count. */
function notify(world: World, name: string): void {
  world.present.get(name.toLowerCase())?.deliver('line', `TALVANE_RAVENS:${unreadFor(world, name)}`);
}

/** Gimrek reads a raven a moment after it lands, and answers the first one from each sender. */
function gimrekReads(world: World, me: RavenKeeper, r: Raven): void {
  me.later(() => {
    r.read = true;
    r.readAt = now();
    if (once(answered, world, r.from.toLowerCase())) {
      world.sendRaven('Gimrek', r.from, `Got your raven, ${r.from}. The Iron Hills thank you; I will keep an eye on the road.`);
      notify(world, r.from);
    }
  }, GIMREK_READS_AFTER_MS);
}

/** "/ravens …" and "/raven …"; false for any other command. */
export function ravensCommand(world: World, me: RavenKeeper, cmd: string, rest: string[]): boolean {
  const arg = rest.join(' ');
  if (cmd === '/raven') {
    const [to, ...words] = rest;
    if (!to || words.length === 0) {
      me.say('TALVANE_RAVEN_RESULT:Write /raven, a name and your message.');
      return true;
    }
    const r = world.sendRaven(me.name, to, words.join(' '));
    me.say(`TALVANE_RAVEN_RESULT:Your raven flies to ${to}.`);
    if (same(to, 'Gimrek')) gimrekReads(world, me, r);
    else if (!same(to, me.name)) notify(world, to);
    return true;
  }
  if (cmd !== '/ravens') return false;
  let m = /^delete-id (\d+)$/.exec(arg);
  if (m) {
    // Only the recipient's own copy: another character's raven is not theirs to put away.
    const r = inboxOf(world, me.name).find((x) => x.id === Number(m![1]));
    if (r) {
      r.goneFromInbox = true;
      forget(world, r);
    }
    me.say(r ? 'TALVANE_RAVEN_RESULT:The raven is put away.' : 'TALVANE_RAVEN_RESULT:There is no such raven in your inbox.');
    return true;
  }
  m = /^sent delete-id (\d+)$/.exec(arg);
  if (m) {
    // The sender's list forgets it; the recipient keeps the raven they were sent.
    const r = sentOf(world, me.name).find((x) => x.id === Number(m![1]));
    if (r) {
      r.goneFromSent = true;
      forget(world, r);
    }
    me.say(r ? 'TALVANE_RAVEN_RESULT:Taken off your Sent list.' : 'TALVANE_RAVEN_RESULT:There is no such raven on your Sent list.');
    return true;
  }
  if (arg === 'clear') {
    for (const r of inboxOf(world, me.name)) {
      if (!r.read) continue;
      r.goneFromInbox = true;
      forget(world, r);
    }
    me.say('TALVANE_RAVEN_RESULT:The read ravens are put away.');
    return true;
  }
  if (arg === 'sent') {
    const lines = sentOf(world, me.name).map((r) => `TALVANE_RAVEN_SENT:${r.id}:${r.time}:${r.to}:${r.text}:${r.readAt ?? 0}`);
    me.say(...lines, 'TALVANE_RAVEN_SENT_END');
    return true;
  }
  const inbox = inboxOf(world, me.name);
  const lines = inbox.map((r) => `TALVANE_RAVEN:${r.id}:${r.time}:${r.read ? 0 : 1}:${r.from}:${r.text}`);
  for (const r of inbox) {
    if (r.read) continue;
    r.read = true;
    r.readAt = now();
  }
  world.inboxAnsweredAt = Date.now();
  me.say(...lines, 'TALVANE_RAVEN_END', 'TALVANE_RAVENS:0');
  return true;
}
