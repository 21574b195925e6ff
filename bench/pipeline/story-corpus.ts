// The story road's corpus: a seeded evening in the realm with feature lines and card sequences
// mixed into the story. Shared by the router benchmark and its profiling runs.
import { ServerPacket as P } from '../../client/link/index.ts';
import { mulberry32 } from '../../realm-sim/src/stream.ts';

const WORDS = (
  'the a you of and to in is it with your from orc troll wight ring sword shield gold gems road ' +
  'Bree Rivendell Éowyn Númenor Rhûn Lórien mountain forest river hits misses damage energy ' +
  'experience slain flee north south east west dark cold fire ancient'
).split(' ');
const NAMES = ['Gimrek', 'Mirel', 'Elwing', 'Thalion', 'Ori', 'Nori'];

/**
 * A seeded game log of about `bytes` characters. `features` and `cards` are the shares of the
 * log's events that are a feature line (ravens, signs, deeds, weather, effects, clock sentences,
 * mentions, reactions, encounters) and a card sequence (fights with their blows, victories that
 * take back the kill lines, one-line finds, now and then a card table or the forge). With the
 * benchmark's 0.07 and 0.03, about one story line in twelve is a feature line, one in twelve a
 * card, table or forge line, and one in five belongs to a card sequence, its blows included.
 */
export function storyCorpus(seed: number, bytes: number, shares: { features: number; cards: number }): string {
  const FEATURES = shares.features;
  const CARDS = shares.cards;
  const rnd = mulberry32(seed);
  const pick = <T>(list: readonly T[]) => list[Math.floor(rnd() * list.length)];
  const int = (n: number) => Math.floor(rnd() * n);
  const sentence = () => {
    const count = rnd() < 0.05 ? 0 : 4 + int(rnd() < 0.8 ? 10 : 40);
    return Array.from({ length: count }, () => pick(WORDS)).join(' ');
  };
  const story = (...texts: string[]) => texts.map((t) => `${P.WRITE_LINE_PACKET}\n${t}\n`).join('');
  const feature = (): string => {
    const who = pick(NAMES);
    switch (int(14)) {
      case 0: return `TALVANE_RAVENS:${int(5)}`;
      case 1: return `TALVANE_RAVEN:${int(999)}:1700000000:${int(2)}:${who}:${sentence()}`;
      case 2: return `TALVANE_SIGN:${int(50)}:${int(20) - 10}:${int(20) - 10}:${who}:Beware: ${sentence()}`;
      case 3: return `TALVANE_WEATHER:${pick(['rain', 'snow', 'storm', 'mist'])}:0.${1 + int(9)}`;
      case 4: return `TALVANE_FX:${pick(['lightning', 'flash', 'shake:1.5', 'tint:#301020:4'])}`;
      case 5: return `Realm time: ${int(24)}:${String(int(60)).padStart(2, '0')} (Day), Early Spring.`;
      case 6: return 'Season effects: warm days; longer light.';
      case 7: return `TALVANE_MENTION:${who}:1700000000:well met`;
      case 8: return `TALVANE_REACT:m${int(300)}:like:${who}`;
      case 9: return `TALVANE_ORDERS:${who}=Rangers,Ori=Iron Hills`;
      case 10: return `TALVANE_DEED:${int(40)}:2:5:7:10:Wight-bane`;
      case 11: return `TALVANE_GOAL:${int(1000)}:1000:1700300000:0:${who}=40,Ori=12`;
      case 12: return `TALVANE_CLIENT:${who}:web`;
      default: return `TALVANE_ENCOUNTER:ent:60:hoom hrarum ${pick(WORDS)}`;
    }
  };
  const cards = (): string => {
    const r = rnd();
    if (r < 0.6) {
      const blows = Array.from({ length: 2 + int(5) }, () => `You hit the wight for ${int(30)} damage.`);
      const fight = story('TALVANE_CARD|fight|monster|The fight with a Barrow-wight', ...blows, 'TALVANE_CARD_END|gHit twice~bLost 6 energy');
      if (rnd() < 0.5) return fight;
      return fight + story('You killed it.', '', 'You have earned 1,250 experience.', 'TALVANE_CARD|victory|victory|The wight is slain!', 'TALVANE_CARD_END|gLevel 12!~i+1,250 xp|12~40|share');
    }
    if (r < 0.9) return story('TALVANE_CARD_ONE|find|gem|You find a gem|Among the bones|gA gem~i+1 gem|It glitters.', 'You find a gem.');
    if (r < 0.95) return story('TALVANE_FORGE|Sword~1~2|Shield~2~3', 'TALVANE_CARD|find|smithy|The forge', 'Hammer rings on anvil.', 'TALVANE_CARD_END|gSword +1');
    return story('TALVANE_BJ|10h.7c|9s.?|17|?|50|450|play||0|0', 'Your hand: 10 and 7', 'The gambler grins.', 'TALVANE_BJ|10h.7c|9s.9d|17|18|50|450|done|lose|0|0', 'TALVANE_BJ_END');
  };
  const parts: string[] = [];
  let size = 0;
  while (size < bytes) {
    const r = rnd();
    let text: string;
    if (r < 0.7 - FEATURES - CARDS) text = story(sentence());
    else if (r < 0.7 - CARDS) text = story(feature());
    else if (r < 0.7) text = cards();
    else if (r < 0.82) text = `${P.BUTTONS_PACKET}\nLook\nFight\nRiddle\nGames\nEncounter\nForge\nMore\nQuit\n`;
    else if (r < 0.92) text = `${P.CHAT_PACKET}\n(1) - ${pick(NAMES)}: ${sentence()}\n`;
    else text = `${P.ENERGY_PACKET}\n${int(120)}\n120\n2\n${P.GOLD_PACKET}\n${int(977)}\n`;
    parts.push(text);
    size += text.length;
  }
  return parts.join('');
}
