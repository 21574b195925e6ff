import { randomBytes } from 'node:crypto';
import { BOTS } from './social.ts';

export const hex = (bytes: number): string => randomBytes(bytes).toString('hex');

/** The character sheet the adventure plays with; kept across a restart through a resume pass. */
export interface Character {
  name: string;
  account: string;
  x: number;
  y: number;
  energy: number;
  maxEnergy: number;
  strength: number;
  quickness: number;
  mana: number;
  level: number;
  exp: number;
  gold: number;
  gems: number;
  title: string;
  channel: number;
  /** The sub-realm the character sailed to; absent or 0 in Middle-earth. */
  region?: number;
}

export interface Raven {
  id: number;
  time: number;
  from: string;
  to: string;
  text: string;
  readAt?: number;
  read: boolean;
  /** Put away by the recipient, or taken off the sender's Sent list: each keeps their own copy. */
  goneFromInbox?: boolean;
  goneFromSent?: boolean;
}

/** Someone in the realm whom others can see, chat with and send ravens to. */
export interface Presence {
  name: string;
  description: string;
  client: string;
  deliver(kind: 'chat' | 'line', text: string): void;
  arrive(p: Presence): void;
  leave(name: string): void;
}

type TicketState = 'new' | 'used';

/**
 * What the realm keeps between connections: sign-in keys, resume passes, passkey and push
 * tickets, ravens, and who is in the realm. One per simulator, shared by the web-site stub.
 */
export class World {
  readonly signInKeys = new Map<string, string>();
  readonly resumePasses = new Map<string, Character>();
  readonly passkeyTickets = new Map<string, { purpose: string; state: TicketState; created: number }>();
  readonly pushTickets = new Set<string>();
  readonly pushSubscriptions = new Map<string, { ticket: string; categories: string[] }>();
  readonly ravens: Raven[] = [];
  /** The ravens capabilities the realm announces; a test may offer fewer. */
  ravenCaps = 'sent delete read';
  /** Ravens beyond the usual few in every first inbox, for long lists (benchmarks, `--ravens`). */
  extraInboxRavens = 0;
  /** When the last inbox listing left for a client (ms since the epoch): a bench times the window from there. */
  inboxAnsweredAt = 0;
  private ravenId = 100;
  readonly present = new Map<string, Presence>();
  private ticketListeners = new Map<string, (() => void)[]>();

  constructor() {
    for (const b of BOTS) this.present.set(b.name.toLowerCase(), bot(b.name, b.description, b.client));
  }

  /** A wanderer comes by for a while, so that players are seen arriving and leaving. */
  wander(stayMs: number): () => void {
    const elwing = bot('Elwing', 'EL Elwing the Loremaster-2', 'java');
    if (this.present.has('elwing')) return () => {};
    this.enter(elwing);
    const t = setTimeout(() => this.leave('Elwing'), stayMs);
    return () => {
      clearTimeout(t);
      this.leave('Elwing');
    };
  }

  issuePasskeyTicket(purpose: string): string {
    const t = hex(32);
    this.passkeyTickets.set(t, { purpose, state: 'new', created: Date.now() });
    return t;
  }

  /** Tickets live ten minutes, as long as a player can reasonably take in a browser. */
  passkeyStatus(ticket: string): 'new' | 'used' | 'expired' {
    const t = this.passkeyTickets.get(ticket);
    if (!t) return 'expired';
    if (t.state === 'new' && Date.now() - t.created > 600_000) return 'expired';
    return t.state;
  }

  usePasskeyTicket(ticket: string): boolean {
    if (this.passkeyStatus(ticket) !== 'new') return false;
    this.passkeyTickets.get(ticket)!.state = 'used';
    for (const fn of this.ticketListeners.get(ticket) ?? []) fn();
    this.ticketListeners.delete(ticket);
    return true;
  }

  onTicketUsed(ticket: string, fn: () => void): void {
    const list = this.ticketListeners.get(ticket) ?? [];
    list.push(fn);
    this.ticketListeners.set(ticket, list);
  }

  sendRaven(from: string, to: string, text: string): Raven {
    const r: Raven = { id: ++this.ravenId, time: Math.floor(Date.now() / 1000), from, to, text, read: false };
    this.ravens.push(r);
    return r;
  }

  enter(p: Presence): void {
    for (const other of this.present.values()) {
      other.arrive(p);
      p.arrive(other);
    }
    this.present.set(p.name.toLowerCase(), p);
  }

  leave(name: string): void {
    const key = name.toLowerCase();
    if (!this.present.has(key)) return;
    this.present.delete(key);
    for (const other of this.present.values()) other.leave(name);
  }

  broadcastChat(text: string): void {
    for (const p of this.present.values()) p.deliver('chat', text);
  }
}

function bot(name: string, description: string, client: string): Presence {
  return { name, description, client, deliver() {}, arrive() {}, leave() {} };
}
