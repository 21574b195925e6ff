import { memo, useState, type ReactNode } from 'react';
import { useSelector } from 'react-redux';
import { describePlayer, type ClientState, type PlayerRecord } from '../../state/index.ts';
import { useServices } from '../kit/services.tsx';
import { ChannelBadge } from './ModernChat.tsx';
import { PlayerMenu } from './PlayerMenu.tsx';
import { classGlyph, clientKind, ownChannel, playerRows } from './tables.ts';
import './chat.css';

const selectPlayers = (s: ClientState) => s.players;
const selectOwnName = (s: ClientState) => s.character.name;
const selectOrders = (s: ClientState) => s.deeds.orders;
const selectTitles = (s: ClientState) => s.deeds.titles;

const own = <T,>(record: Readonly<Record<string, T>>, key: string): T | undefined =>
  Object.prototype.hasOwnProperty.call(record, key) ? record[key] : undefined;

/**
 * Draws an order's banner beside its tag. The deeds feature supplies its banner here when it
 * lands; until then a tag stands alone.
 */
export type BannerSlot = (tag: string) => ReactNode;
const noBanner: BannerSlot = () => null;

/** The Players panel of the modern screen. */
export function ModernPlayersBody({ banner = noBanner }: { banner?: BannerSlot }) {
  const players = useSelector(selectPlayers);
  const ownName = useSelector(selectOwnName);
  const orders = useSelector(selectOrders);
  const titles = useSelector(selectTitles);
  const { sendExamine } = useServices();
  const ownCh = ownChannel(players, ownName);
  const rows = playerRows(players);
  if (rows.length === 0) return <div className="players-empty">No one else is here.</div>;
  return (
    <ul className="players-list" aria-label="Players">
      {rows.map((p) => {
        const d = describePlayer(p.info);
        const tag = own(orders, p.name);
        const title = own(titles, p.name);
        const kind = clientKind(p.client);
        return (
          <li key={p.name} className="players-row">
            <i className={`ra ${classGlyph(p.info)} players-class`} aria-hidden="true" />
            <button type="button" className="players-main" onClick={() => sendExamine(p.name)}>
              <span className="players-name-row">
                <span className="players-name">{p.name}</span>
                {tag && (
                  <>
                    {banner(tag)}
                    <span className="players-tag" title={`Order [${tag}]`}>
                      [{tag}]
                    </span>
                  </>
                )}
                <ChannelBadge channel={d.channel} own={ownCh} />
                {kind && (
                  <span className="players-client" title={`Plays on: ${kind.label}`} role="img" aria-label={`Plays on: ${kind.label}`}>
                    {kind.icon}
                  </span>
                )}
              </span>
              {d.summary !== '' && <span className="players-summary">{d.summary}</span>}
              {title && <span className="players-title">{title}</span>}
            </button>
            <PlayerMenu name={p.name} />
          </li>
        );
      })}
    </ul>
  );
}

const LEGACY_TITLE_MARKS: ReadonlyArray<readonly [string, string, string, string]> = [
  ['I', 'Istar', 'ra-crystal-wand', '#cfd8e3'],
  ['T', 'Warden of the Tower', 'ra-tower', '#b3a894'],
  ['L', 'Loremaster', 'ra-book', '#c9a7f0'],
  ['M', 'Mariner', 'ra-anchor', '#9cc9e8'],
  ['P', 'Captain of Cair Andros', 'ra-shield', '#d9b04d'],
  ['R', 'Lord of Tolfalas', 'ra-crown', '#7fb8d6'],
  ['U', 'Warden of the Sea of Rhun', 'ra-trident', '#a9c2b4'],
  ['G', 'Warden of the Western Isles', 'ra-ship-emblem', '#c7d3dc'],
  ['O', 'Heir of Andúnië', 'ra-sunbeams', '#e8e2c8'],
];

function Mark({ glyph, colour, title }: { glyph: string; colour?: string; title: string }) {
  return <i className={`ra ${glyph}`} style={colour ? { color: colour } : undefined} title={title} role="img" aria-label={title} />;
}

export function legacyMarks(info: string): { glyph: string; colour?: string; title: string }[] {
  const marks: { glyph: string; colour?: string; title: string }[] = [];
  if (info.includes('W')) marks.push({ glyph: 'ra-overmind', colour: 'teal', title: 'Wizard' });
  else if (info.includes('A')) marks.push({ glyph: 'ra-overmind', colour: 'purple', title: 'Apprentice' });
  if (info.includes('K')) marks.push({ glyph: 'ra-queen-crown', colour: 'orange', title: 'King' });
  else if (info.includes('Q')) marks.push({ glyph: 'ra-queen-crown', colour: 'orange', title: 'Queen' });
  const space = info.indexOf(' ');
  const letters = info.slice(1, space < 0 ? info.length : space);
  if (/[HB]/.test(letters)) marks.push({ glyph: 'ra-horn-call', colour: '#ecd08a', title: 'Herald of the West' });
  for (const [letter, title, glyph, colour] of LEGACY_TITLE_MARKS) if (letters.includes(letter)) marks.push({ glyph, colour, title });
  const d = describePlayer(info);
  marks.push({ glyph: classGlyph(info), title: d.className || 'Adventurer' });
  return marks;
}

/** The legacy list: rows in the order of each name's last entry, showing that entry. */
export function LegacyPlayers({ banner = noBanner }: { banner?: BannerSlot }) {
  const players = useSelector(selectPlayers);
  const orders = useSelector(selectOrders);
  const { sendExamine } = useServices();
  // The newest entry of a name is the true one: showing the first kept a stale class or channel.
  const rows = playerRows(players, true);
  return (
    <div className="player-list-container" aria-label="Players">
      {rows.length === 0 ? (
        <div className="player-row player-row-empty">There are no players online</div>
      ) : (
        rows.map((p) => {
          const tag = own(orders, p.name);
          return (
            <button key={p.name} type="button" className="player-row" onClick={() => sendExamine(p.name)}>
              <span className="player-name">
                {p.info}- {p.name}
                {tag && (
                  <>
                    {banner(tag)} [{tag}]
                  </>
                )}
              </span>
              <span className="player-class">
                {legacyMarks(p.info).map((m, i) => (
                  <Mark key={i} {...m} />
                ))}
              </span>
            </button>
          );
        })
      )}
    </div>
  );
}

export function javaRowText(p: PlayerRecord): string {
  const info = p.info ?? '';
  const cls = info.split(/\s+/)[0] || '?';
  // The channel closes the description; a hyphen inside a title ("Wight-bane") is not it.
  const channel = describePlayer(info).channel ?? '?';
  return `${cls} - ${channel} - ${p.name || '?'}`;
}

/** The applet's list: a click selects, a double click examines. */
export const JavaList = memo(function JavaList() {
  const players = useSelector(selectPlayers);
  const { sendExamine } = useServices();
  const [selected, setSelected] = useState<string | null>(null);
  return (
    <div className="tj-list tj-text" aria-label="Players" title="Double-click a name to examine" role="listbox">
      {playerRows(players).map((p) => (
        <div
          key={p.name}
          role="option"
          aria-selected={selected === p.name}
          className={selected === p.name ? 'tj-row tj-row-selected' : 'tj-row'}
          onClick={() => setSelected(p.name)}
          onDoubleClick={() => sendExamine(p.name)}
        >
          {javaRowText(p)}
        </div>
      ))}
    </div>
  );
});
