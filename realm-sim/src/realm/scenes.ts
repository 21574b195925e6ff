// The demonstration realm's big moments: fights and finds told as story cards, the encounters,
// the riddle, the smoke contests, the gambler's table and the forge. Each scene is a straight
// flow of lines and questions over the adventure's own question methods. A one-line card is
// followed by its plain telling, as the realm sends it for clients that draw no cards (a client
// that draws the card hides that line).
import { duel, type DuelHost } from './prompts.ts';
import type { Character } from './world.ts';

export interface SceneHost {
  character(): Character;
  say(...lines: string[]): void;
  askString(prompt: string): Promise<string>;
  askButtons(labels: string[]): Promise<number>;
  /** Whether the last question was cancelled rather than answered (read once). */
  tookCancel(): boolean;
  gold(amount: number): void;
  chat(text: string): void;
  /** Tells the client the character's energy, experience, level, gold and gems. */
  stats(): void;
  /** A monster fell to the character: the realm's weekly goal counts it. */
  slain?(): void;
  /** Asks for a player by name (the duel). */
  askPlayer?(question: string): Promise<string>;
  present?(): string[];
}

export const FIGHT_MENU = ['A Barrow-wight', 'The toll bridge', 'The Witch-king', 'A long fight', 'Treasures', 'A fall', 'A duel', 'Back'];
export const GAMES_MENU = ['Card table', 'Smoke rings', 'Smoke-ship', 'Staff table', 'Forge', '', '', 'Back'];
export const ENCOUNTER_MENU = ['An Ent', 'A lock', 'A map fragment', 'A palantír', 'The marsh', '', '', 'Back'];
export const FORGE_BUTTONS = ['Sword', 'Shield', '', '', '', '', '', 'Cancel'];

const grouped = (n: number) => Math.trunc(n).toLocaleString('en-US');

export const RIDDLE_QUESTION = 'What has roots as nobody sees, is taller than trees, up, up it goes, and yet never grows? (You have one minute.)';

export async function riddle(host: SceneHost): Promise<void> {
  host.say('TALVANE_RIDDLE:60');
  const a = (await host.askString(RIDDLE_QUESTION)).trim().toLowerCase();
  if (a === '') host.say('You give up. It was a mountain.');
  else if (a.includes('mountain')) host.say('Right you are: a mountain!');
  else host.say(`"${a.slice(0, 40)}" is not it. It was a mountain.`);
}

export async function fights(host: SceneHost): Promise<void> {
  const n = await host.askButtons(FIGHT_MENU);
  if (n === 0) barrowWight(host);
  else if (n === 1) await tollBridge(host);
  else if (n === 2) witchKing(host);
  else if (n === 3) longFight(host);
  else if (n === 4) treasures(host);
  else if (n === 5) fall(host);
  else if (n === 6 && host.askPlayer && host.present) await duel(host as DuelHost);
}

function barrowWight(host: SceneHost): void {
  const c = host.character();
  host.say(
    'TALVANE_CARD|fight|monster|The fight with a Barrow-wight',
    'You hit the Barrow-wight for 12 damage.',
    'The Barrow-wight hits you for 6 damage.',
    'You hit the Barrow-wight for 15 damage.',
  );
  host.say('TALVANE_CARD_END|gHit twice~bLost 6 energy', 'You killed it.', '', 'You have earned 1,250 experience.');
  c.exp += 1250;
  host.gold(25);
  c.level += c.exp >= (c.level + 1) * 1000 ? 1 : 0;
  host.say(
    'TALVANE_CARD|victory|victory|The Barrow-wight is slain!',
    'It crumbles to dust.',
    `TALVANE_CARD_END|gLevel ${c.level}!~g+1,250 xp~g+25 gold|${c.level}~40|share`,
    'TALVANE_CARD_ONE|find|gem|You find a gem|Among the bones|gA gem~i+1 gem|It glitters faintly.',
    'You find a gem among the bones.',
  );
  c.gems += 1;
  c.energy = Math.max(1, c.energy - 6);
  host.stats();
  host.chat(`[Deed] ${c.name} has slain a Barrow-wight.`);
  host.slain?.();
}

/** A question asked while a card is open: the client shows it over the card. */
async function tollBridge(host: SceneHost): Promise<void> {
  host.say('TALVANE_CARD|find|tax|The toll bridge', 'A troll leans on the rail of a narrow bridge.', 'He eyes your purse.');
  const paid = await host.askString('How much will you pay to cross?');
  if (host.tookCancel()) {
    host.say('You walk on along the river instead.', 'TALVANE_CARD_END|iWalked on');
    return;
  }
  const amount = Math.min(host.character().gold, Number(paid.replace(/\D/g, '').slice(0, 9)) || 0);
  host.gold(-amount);
  host.say(amount >= 5 ? 'The troll steps aside.' : 'The troll laughs, and lets you pass anyway.', `TALVANE_CARD_END|bPaid ${grouped(amount)} gold`);
}

function witchKing(host: SceneHost): void {
  host.say(
    'TALVANE_CARD_ONE|boss|boss|The Witch-king of Angmar|Lord of the Nazgûl|bDread~i+5,000 xp|Realm boss',
    'The Witch-king of Angmar rides out.',
    'TALVANE_CARD_ONE|find|doom|The fires of Mount Doom|The mountain wakes|gThe Ring is unmade~g+10,000 xp|',
    'The fires of Mount Doom wake.',
  );
}

function longFight(host: SceneHost): void {
  const blows = [
    'You hit the cave troll for 9 damage.',
    'The cave troll hits you for 7 damage.',
    'You cast a spell of fire at the cave troll.',
    'The cave troll misses you.',
    'You use your skill: a shield bash!',
    'You hit the cave troll for 11 damage.',
    'The cave troll is poisoned.',
    'You miss the cave troll.',
    'The cave troll hits you for 4 damage.',
    'You hit the cave troll for 14 damage.',
    'The cave troll staggers.',
  ];
  host.say('TALVANE_CARD|fight|monster|The fight with a cave troll', ...blows, 'TALVANE_CARD_END|gHit five times~bLost 11 energy');
}

function treasures(host: SceneHost): void {
  const c = host.character();
  host.say(
    'TALVANE_CARD_ONE|find|crown|A crown in the mud|Long lost, now found|gA crown~g+2,500 gold|',
    'You find a crown in the mud.',
    "TALVANE_CARD_ONE|find|hoard|A dragon's hoard|Smaug is away|g+12,000 gold~iHeavy pockets|",
    "You find a dragon's hoard.",
    'TALVANE_CARD_ONE|find|unicorn|A unicorn|It bows its head|gBlessed~g+3 quickness|',
    'A unicorn bows its head to you.',
    'TALVANE_CARD|victory|victory|A narrow win',
    'You barely reach the next level.',
    `TALVANE_CARD_END|gLevel ${c.level}!|${c.level}~0|share`,
  );
}

function fall(host: SceneHost): void {
  host.say(
    'TALVANE_CARD_ONE|death|death|You have died|A fall in the Misty Mountains|bLost a life|Level 7, 40 % of the way~Killed by a fall~Here lies a hobbit who looked down.|share',
    'You have died.',
    'You wake at the inn, a little poorer.',
  );
}

export async function games(host: SceneHost, hands: { count: number }): Promise<void> {
  const n = await host.askButtons(GAMES_MENU);
  if (n === 0) await cardTable(host, hands, false);
  else if (n === 1) await smoke(host, 'rings', 3);
  else if (n === 2) await smoke(host, 'ship', 1);
  else if (n === 3) await cardTable(host, hands, true);
  else if (n === 4) await forge(host);
}

const cardsOf = (cards: string[]) => cards.join('.');
/** Deals of the demonstration table in turn: an ordinary hand, a blackjack, then a push. */
const DEALS = [
  { you: ['10h', '7c'], hit: '3d', him: ['9s', '9d'], his: 18 },
  { you: ['1s', '13h'], hit: '', him: ['9s', '8d'], his: 17 },
  { you: ['10d', '8c'], hit: '', him: ['10s', '8h'], his: 18 },
];

async function cardTable(host: SceneHost, hands: { count: number }, staff: boolean): Promise<void> {
  const c = host.character();
  const staffField = staff ? '1' : '0';
  host.say(`TALVANE_BJ|||0|?|0|${c.gold}|${staff ? 'play' : 'wager'}||0|${staffField}`, 'The gambler shuffles a greasy deck and grins.');
  for (;;) {
    let wager = 0;
    if (!staff) {
      const max = Math.max(10, Math.min(c.gold, 2500));
      const typed = (await host.askString(`How much will you wager? (10 to ${grouped(max)} gold)`)).replace(/\D/g, '').slice(0, 12);
      wager = Number(typed) || 0;
      if (wager === 0 || host.tookCancel()) break;
      wager = Math.max(10, Math.min(max, wager));
      host.say(`You put ${grouped(wager)} gold on the crate.`);
    }
    const deal = DEALS[hands.count++ % DEALS.length];
    const blackjack = deal.you.length === 2 && deal.you.some((card) => card.startsWith('1') && card.length === 2) && deal.you.some((card) => /^1[0-3]/.test(card) && card.length === 3);
    let you = deal.you;
    let total = deal.you.reduce((sum, card) => sum + Math.min(10, parseInt(card, 10)), 0) + (blackjack ? 10 : 0);
    host.say(`TALVANE_BJ|${cardsOf(you)}|${deal.him[0]}.?|${total}|?|${wager}|${c.gold - wager}|play||0|${staffField}`, `Your hand: ${total}`);
    if (!blackjack) {
      const n = await host.askButtons(deal.hit ? ['Hit', 'Stand'] : ['Stand', 'Hit']);
      const hit = deal.hit ? n === 0 : n === 1;
      if (hit) {
        const card = deal.hit || '5c';
        you = [...you, card];
        total += Math.min(10, parseInt(card, 10));
        host.say(`You draw: ${total}`);
      }
    }
    const result = total > 21 ? 'bust' : blackjack ? 'blackjack' : total > deal.his ? 'win' : total === deal.his ? 'push' : 'lose';
    const back = staff ? 0 : result === 'blackjack' ? Math.floor(wager * 2.5) : result === 'win' ? wager * 2 : result === 'push' ? wager : 0;
    host.gold(back - wager);
    host.say(
      `TALVANE_BJ|${cardsOf(you)}|${cardsOf(deal.him)}|${total}|${deal.his}|${wager}|${c.gold}|done|${result}|${back}|${staffField}`,
      back > wager ? `He counts ${grouped(back)} gold back to you.` : result === 'push' ? '(No gold changes hands.)' : staff ? 'The gambler laughs: "Only for fun, eh?"' : `He sweeps your ${grouped(wager)} gold into his hat.`,
    );
    const again = await host.askButtons(['Deal again', 'Leave the table']);
    if (again !== 0) break;
    host.say(`TALVANE_BJ|||0|?|0|${c.gold}|${staff ? 'play' : 'wager'}||0|${staffField}`);
  }
  host.say('TALVANE_BJ_END', 'You leave the table.');
}

/** The puff's growth time, 1,250 to 1,750 ms, taken from the clock so each round differs. */
export function smokeMillis(now: number): number {
  return 1250 + (Math.floor(now) % 501);
}

async function smoke(host: SceneHost, mode: 'rings' | 'ship', rounds: number): Promise<void> {
  const targets = [60, 45, 75];
  let score = 0;
  for (let round = 1; round <= rounds; round++) {
    const target = targets[(round - 1) % targets.length];
    host.say(`TALVANE_SMOKE:${mode}:${round}:${rounds}:${target}:${smokeMillis(Date.now())}`);
    const question =
      mode === 'ship'
        ? `Loose the smoke-ship through the ring! The best ring is near ${target}.`
        : `Blow a smoke ring to match the old hobbit's. The best ring is near ${target}. Puff when it is just right.`;
    const size = Number((await host.askString(question)).replace(/\D/g, '').slice(0, 3)) || 0;
    const off = size === 0 ? 100 : Math.abs(size - target);
    score += Math.max(0, 10 - off);
    host.say(size === 0 ? `Round ${round}: your smoke drifts away unused.` : `Round ${round}: size ${size}, ${off <= 6 ? 'a fine one!' : 'not quite.'}`);
  }
  host.say(mode === 'ship' ? 'The ship sails through, or near enough.' : `The old hobbit nods: ${score} points for your rings.`);
}

export async function encounters(host: SceneHost): Promise<void> {
  const n = await host.askButtons(ENCOUNTER_MENU);
  switch (n) {
    case 0: {
      host.say('TALVANE_ENCOUNTER:ent:60:barad hoom duin hrarum');
      const a = (await host.askString('Say the Ent-words back.')).trim();
      host.say(a === 'hoom hrarum barad duin' ? 'The Ent hums, pleased.' : 'The Ent sighs: "Too hasty."');
      break;
    }
    case 1: {
      host.say('TALVANE_ENCOUNTER:lock:90:iron,gold,stone;moon,sun,star;gate,door,hall:The first is precious|The second shines by night|The last lets you in');
      const a = (await host.askString('Set the dials.')).trim();
      host.say(a === 'gold moon door' ? 'The lock clicks open.' : 'The dials grind, and stay shut.');
      break;
    }
    case 2: {
      host.say('TALVANE_ENCOUNTER:fragment:2:-1:0:0:The map points to a hill to the north-east.');
      const b = await host.askButtons(['Search there', '', 'Put it away']);
      host.say(b === 0 ? 'You search the hill and find an old coin.' : 'You fold the fragment away.');
      break;
    }
    case 3: {
      host.say('TALVANE_ENCOUNTER:palantir:1:You see a tower: black, and a lidless eye');
      await host.askButtons(['Look away', 'Look longer']);
      break;
    }
    case 4: {
      host.say('TALVANE_ENCOUNTER:marsh:');
      await host.askButtons(['More', '', 'Turn back']);
      host.say('You find your way out of the marsh.');
      break;
    }
    default:
  }
}

export async function forge(host: SceneHost): Promise<void> {
  host.say('TALVANE_FORGE|Sword~1~2|Shield~2~3');
  const n = await host.askButtons(FORGE_BUTTONS);
  if (n === 7) {
    host.say('The smith nods and goes his way.');
    return;
  }
  host.say('TALVANE_CARD|find|smithy|The forge', 'Hammer rings on anvil.', `TALVANE_CARD_END|g${n === 0 ? 'Sword' : 'Shield'} +1`);
}
