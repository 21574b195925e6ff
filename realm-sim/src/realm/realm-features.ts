// The realm's shared features beside the story: the week's goal, the clock's hourly sentence,
// the ledger of deeds and the titles worn, and the site's sky. One record per world, so every
// adventure in it sees the same goal and titles; the simulator's controls change it for tests.
import { realmClockLines } from './sheets.ts';
import type { World } from './world.ts';

const nowSeconds = () => Math.floor(Date.now() / 1000);
const DAY = 86_400;
/** A realm hour is 60 realm minutes of five real seconds. */
export const REALM_HOUR_MS = 60 * 5000;

export interface Deed {
  num: number;
  tier: number;
  maxTier: number;
  progress: number;
  next: number;
  name: string;
}

/** The demo ledger: a complete deed, one part way, one not earned, and a name of 30 characters. */
export const DEMO_LEDGER: readonly Deed[] = [
  { num: 12, tier: 3, maxTier: 3, progress: 7, next: 0, name: 'Wight-bane' },
  { num: 31, tier: 1, maxTier: 4, progress: 1500, next: 2000, name: 'Friend of Bree' },
  { num: 40, tier: 0, maxTier: 3, progress: 0, next: 10, name: 'Dragon-friend' },
  { num: 44, tier: 2, maxTier: 5, progress: 3, next: 8, name: 'Warden of the Long Roads North' },
];

export type SkyMode = 'normal' | 'empty' | 'error' | 'not-json' | 'never';

export class RealmFeatures {
  goal = { progress: 420, target: 1000, ends: nowSeconds() + 3 * DAY, bonusUntil: 0 };
  /** Kills this week by name, best first when listed. */
  readonly hunters = new Map<string, number>([
    ['Gimrek', 40],
    ['Elwing', 9],
  ]);
  /** Titles worn, by character name. */
  readonly titles = new Map<string, string>([
    ['Gimrek', 'Wight-bane'],
    ['Melian', 'Friend of Bree'],
  ]);
  /** Extra deeds beyond the demo ledger, for long ledgers. */
  extraDeeds = 0;
  /** When the last ledger left for the client (ms since the epoch): a bench times the window from there. */
  deedsAnsweredAt = 0;
  /** While on, "/deedcards" gets no answer at all. */
  deedsSilent = false;
  skyMode: SkyMode = 'normal';
  /** Realm-sky requests answered or held so far, for checks that nothing asks while hidden. */
  skyRequests = 0;

  constructor(private readonly world: World) {}

  private broadcast(text: string): void {
    for (const p of this.world.present.values()) p.deliver('line', text);
  }

  goalLine(): string {
    const top = [...this.hunters.entries()]
      .sort((a, b) => b[1] - a[1])
      .slice(0, 5)
      .map(([name, kills]) => `${name}=${kills}`)
      .join(',');
    const g = this.goal;
    return `TALVANE_GOAL:${g.progress}:${g.target}:${g.ends}:${g.bonusUntil}:${top}`;
  }

  /** Sets the goal (a target of 0 hides it) and tells everyone. */
  setGoal(goal: Partial<RealmFeatures['goal']>): void {
    this.goal = { ...this.goal, ...goal };
    this.broadcast(this.goalLine());
  }

  /** A monster slain counts for the realm; meeting the goal gives everyone a day of reward. */
  kill(name: string): string[] {
    this.hunters.set(name, (this.hunters.get(name) ?? 0) + 1);
    const g = this.goal;
    const before = g.progress;
    g.progress += 1;
    const lines: string[] = [];
    if (g.target > 0 && before < g.target && g.progress >= g.target) {
      g.bonusUntil = nowSeconds() + DAY;
      lines.push('The realm has met its goal! Everyone earns 10% more experience for a day.');
    }
    this.broadcast(this.goalLine());
    return lines;
  }

  goalAnswer(): string[] {
    const g = this.goal;
    if (g.target <= 0) return ['The realm has no goal this week.'];
    return [`The realm has slain ${g.progress.toLocaleString('en')} of ${g.target.toLocaleString('en')} monsters this week.`, this.goalLine()];
  }

  /** A character enters wearing its title (or none): everyone hears the titles again. */
  welcome(name: string, title: string): void {
    if (title) this.titles.set(name, title);
    else this.titles.delete(name);
    this.broadcast(this.titlesLine());
  }

  titlesLine(): string {
    return `TALVANE_TITLES:${[...this.titles.entries()].map(([name, title]) => `${name}=${title}`).join(',')}`;
  }

  ledger(): Deed[] {
    const more: Deed[] = [];
    for (let i = 0; i < this.extraDeeds; i++) {
      const maxTier = 1 + (i % 5);
      more.push({ num: 100 + i, tier: i % (maxTier + 1), maxTier, progress: (i * 37) % 500, next: 500, name: `Deed of the ${i + 1}th road` });
    }
    return [...DEMO_LEDGER, ...more];
  }

  /** The answer to "/deedcards": every card and the end line, or nothing while silent. */
  deedCards(wearing: string): string[] {
    if (this.deedsSilent) return [];
    const cards = this.ledger().map((d) => `TALVANE_DEED:${d.num}:${d.tier}:${d.maxTier}:${d.progress}:${d.next}:${d.name}`);
    this.deedsAnsweredAt = Date.now();
    return [...cards, `TALVANE_DEEDS_END:5:3:1:${wearing}`];
  }

  /** "/title N" for an earned deed, or "/title none"; tells everyone the titles by name. */
  wearTitle(name: string, arg: string): { title: string | null; said: string } {
    const choice = arg.trim().toLowerCase();
    if (choice === 'none') {
      this.titles.delete(name);
      this.broadcast(this.titlesLine());
      return { title: '', said: 'You wear no title.' };
    }
    const deed = /^\d+$/.test(choice) ? this.ledger().find((d) => d.num === Number(choice)) : undefined;
    if (!deed) return { title: null, said: 'There is no such deed. /deedcards lists yours.' };
    if (deed.tier <= 0) return { title: null, said: `You have not earned ${deed.name} yet.` };
    this.titles.set(name, deed.name);
    this.broadcast(this.titlesLine());
    return { title: deed.name, said: `You now wear the title ${deed.name}.` };
  }

  /** The realm-sky answer: status and body (undefined body: never answer). */
  sky(heroesAtHeart: number, lands: readonly string[]): { status: number; body?: string } {
    this.skyRequests++;
    switch (this.skyMode) {
      case 'empty':
        return { status: 200, body: JSON.stringify({ lands: [] }) };
      case 'error':
        return { status: 500, body: JSON.stringify({ error: 'The sky is not known just now.' }) };
      case 'not-json':
        return { status: 200, body: '<html>Busy</html>' };
      case 'never':
        return { status: 0 };
      default:
    }
    // The plain presets, and special skies told by the colours of their descriptions.
    const weathers: Record<string, string> = {
      'the heart of the realm': 'rain:0.7',
      Angmar: 'custom:1:{"sky":"#3a0808","tint":"#220000"}',
      Forodwaith: 'snow:1',
      'the Grey Mountains': 'snow:0.6',
      'the Haradwaith': 'custom:0.8:{"tint":"#ffb347"}',
      'the Bay of Belfalas': 'custom:0.7:{"tint":"#9fc4d6"}',
      Mirkwood: 'custom:0.9:{"tint":"#06140a"}',
      'the Plateau of Gorgoroth': 'ash:0.8',
      'the Cracks of Doom': 'embers:1',
      'the Dead Marshes': 'mist:0.8',
      'the Barrow-downs': 'mist:0.5',
      Lebennin: 'petals:0.6',
      'the Weather Hills': 'storm:0.9',
      Kennaquahir: 'custom:1:{"sky":"#04121c"}',
      'the Grey Havens': 'custom:0.5:{"sky":"#06102a"}',
      'the Brown Lands': 'leaves:0.6',
    };
    const heroes: Record<string, number> = { 'the heart of the realm': heroesAtHeart, Mirkwood: 2, Angmar: 1, 'the Grey Havens': 3 };
    const body = {
      lands: lands.map((land) => ({ land, heroes: heroes[land] ?? 0, weather: weathers[land] ?? 'none' })),
      shadow: { land: 'Angmar', x: -410, y: 388 },
      star: 'Mirkwood',
    };
    return { status: 200, body: JSON.stringify(body) };
  }
}

const features = new WeakMap<World, RealmFeatures>();

export function featuresOf(world: World): RealmFeatures {
  let f = features.get(world);
  if (!f) {
    f = new RealmFeatures(world);
    features.set(world, f);
  }
  return f;
}

/**
 * The clock's sentence at the start of every realm hour. Checked every five seconds (one realm
 * minute) against the hour's number rather than timed once, so a slow machine neither skips nor
 * repeats an hour. Returns the interval for its owner to clear.
 */
export function hourlyClock(say: (lines: string[]) => void): NodeJS.Timeout {
  let hour = Math.floor(Date.now() / REALM_HOUR_MS);
  return setInterval(() => {
    const now = Math.floor(Date.now() / REALM_HOUR_MS);
    if (now === hour) return;
    hour = now;
    say(realmClockLines(Date.now()));
  }, 5000);
}

/** The answer to a chat line sent before the character is in the realm, when the feature has one. */
export function beforeEntering(text: string): string[] | null {
  if (text.trim().toLowerCase() === '/deedcards') {
    return ['TALVANE_DEEDS_NOTE:Enter the realm with a character to read your deeds.', 'TALVANE_DEEDS_END:0:0:0:'];
  }
  return null;
}
