import { useSelector } from 'react-redux';
import type { ClientState, CharacterState } from '../../state/index.ts';
import { ISLE_PLACES, fixedDecimals, isCarried, isKnown, localeNumber, questText, toNumber } from './numbers.ts';
import './character.css';

const selectCharacter = (s: ClientState) => s.character;

interface Item {
  label: string;
  glyph: string;
  colour: string;
  value: string;
}

const count = (value: unknown) => (isKnown(value) ? localeNumber(value) : '0');

export function treasureItems(c: CharacterState): Item[] {
  const isle = typeof c.location === 'string' && ISLE_PLACES.has(c.location) && isKnown(c.mithril);
  const coats = toNumber(c.coats);
  const items: Item[] = [
    isle
      ? { label: 'Mithril', glyph: 'ra-crystals', colour: '#cfd8e3', value: count(c.mithril) }
      : { label: 'Gold', glyph: 'ra-gold-bar', colour: 'var(--p-gold)', value: count(c.gold) },
    isle
      ? { label: 'Lembas', glyph: 'ra-honeycomb', colour: '#e8d8a8', value: count(c.lembas) }
      : { label: 'Gems', glyph: 'ra-gem', colour: '#66ccf2', value: count(c.gems) },
    {
      label: isle && coats > 0 ? `Shield (${localeNumber(coats)} mithril coat${coats === 1 ? '' : 's'})` : 'Shield',
      glyph: 'ra-shield',
      colour: '#598ce6',
      value: count(c.shield),
    },
    { label: 'Sword', glyph: 'ra-sword', colour: '#db852e', value: count(c.sword) },
    { label: 'Quicksilver', glyph: 'ra-droplet', colour: '#2eb3a3', value: count(c.quicksilver) },
    { label: 'Experience', glyph: 'ra-trophy', colour: 'var(--p-gold)', value: count(c.exp) },
    { label: 'Amulets', glyph: 'ra-gem-pendant', colour: '#8561db', value: count(c.amulets) },
    { label: 'Charms', glyph: 'ra-ankh', colour: '#8561db', value: count(c.charms) },
  ];
  if (isle) {
    items.push({ label: 'Athelas', glyph: 'ra-leaf', colour: '#8fcf8f', value: count(c.athelas) });
    items.push({ label: 'Phial', glyph: 'ra-bottle-vapors', colour: '#e6edf5', value: count(c.phial) });
  }
  if (showsQuest(c)) {
    items.push({ label: 'Poison', glyph: 'ra-bone-bite', colour: '#8fbf3f', value: fixedDecimals(c.poison, 2) });
    items.push({ label: 'Sin', glyph: 'ra-monster-skull', colour: '#c05050', value: fixedDecimals(c.sin, 4) });
  }
  return items;
}

const showsQuest = (c: CharacterState) => isKnown(c.sin) || c.questLine !== undefined;

const RELIC_CELLS: ReadonlyArray<readonly [string, string, string]> = [
  ['cloak', 'Cloak', 'ra-hood'],
  ['blessing', 'Blessing', 'ra-angel-wings'],
  ['crown', 'Crown', 'ra-crown'],
  ['palantir', 'Palantir', 'ra-crystal-ball'],
  ['ring', 'Ring', 'ra-fire-ring'],
  ['virgin', 'Virgin', 'ra-virgo'],
  ['staff', 'Staff', 'ra-crystal-wand'],
];

/** Goods, poison and sin, the quest and the relics carried. */
export function TreasureBody() {
  const c = useSelector(selectCharacter);
  const quest = showsQuest(c) ? questText(c.questLine) : null;
  return (
    <div className="treasure-body">
      <div className="treasure-grid">
        {treasureItems(c).map((item) => (
          <div key={item.label} className="treasure-item">
            <i className={`ra ${item.glyph}`} style={{ color: item.colour }} aria-hidden="true" />
            <span className="treasure-label">{item.label}</span>
            <span className="treasure-value">{item.value}</span>
          </div>
        ))}
      </div>
      {quest && (
        <div className="treasure-quest" title={quest.tooltip}>
          <i className="ra ra-skull-trophy" aria-hidden="true" />
          <span className={quest.done ? 'treasure-quest-text treasure-quest-done' : 'treasure-quest-text'}>{quest.text}</span>
        </div>
      )}
      <div className="treasure-relics">
        {RELIC_CELLS.map(([field, name, glyph]) => {
          const carried = isCarried(c[field]);
          return (
            <span key={field} className={`treasure-relic${carried ? ' treasure-relic-carried' : ''}`} title={name} role="img" aria-label={`${name}: ${carried ? 'carried' : 'none'}`}>
              <i className={`ra ${glyph}`} aria-hidden="true" />
            </span>
          );
        })}
      </div>
    </div>
  );
}
