// The examine dialog's character sheet, built with the kit: only the late dialog layer imports it.
import { Button, Modal, ModalBody, ModalCloseButton, ModalContent, ModalFooter, ModalOverlay } from '@chakra-ui/react';
import type { ReactNode } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { ActionType, type ClientState } from '../../state/index.ts';
import { useServices } from '../kit/services.tsx';
import { useDialogActions } from '../dialogs/use-dialog.ts';
import { listLines } from '../dialogs/store-readers.ts';
import { CLIENT_KINDS, requestDuel } from '../chat/tables.ts';
import { examinedName, experienceProgress, isStaffSheet, isYes, parseSheet, sheetNumber, statParts, type CharacterSheet } from './sheet.ts';
import './sheet.css';

const selectPlayerNames = (s: ClientState) => s.players;

const number = (value: string | undefined) => (value === undefined || value.trim() === '' ? '—' : sheetNumber(value).toLocaleString());

function Tile({ glyph, colour, label, value, note, wide }: { glyph: string; colour: string; label: string; value: string; note?: string; wide?: boolean }) {
  return (
    <div className={wide ? 'sheet-tile sheet-tile-wide' : 'sheet-tile'}>
      <div className={label.length > 10 ? 'sheet-tile-label sheet-tile-label-long' : 'sheet-tile-label'}>
        <i className={`ra ${glyph}`} style={{ color: colour }} aria-hidden="true" /> {label}
      </div>
      <div className="sheet-tile-value">{value}</div>
      {note && <div className="sheet-tile-note">{note}</div>}
    </div>
  );
}

type Tone = 'plain' | 'good' | 'warn' | 'bad';
function Chip({ tone, glyph, children, title }: { tone: Tone; glyph?: string; children: ReactNode; title?: string }) {
  return (
    <span className={`sheet-chip sheet-chip-${tone}`} title={title}>
      {glyph && <i className={`ra ${glyph}`} aria-hidden="true" />} {children}
    </span>
  );
}

const ATTRIBUTES: ReadonlyArray<readonly [string, string, string, string?]> = [
  ['Energy', 'ra-hearts', '#cc3d38', 'shield'],
  ['Strength', 'ra-muscle-up', '#db852e', 'sword'],
  ['Quickness', 'ra-player-dodge', '#2eb3a3', 'quicksilver'],
  ['Brains', 'ra-brain-freeze', '#c9a7f0'],
  ['Magic Level', 'ra-crystal-ball', '#8561db'],
  ['Mana', 'ra-fairy-wand', '#8561db'],
];

const TREASURE: ReadonlyArray<readonly [string, string, string, string?]> = [
  ['Gold', 'ra-gold-bar', 'var(--p-gold)'],
  ['Gems', 'ra-gem', '#66ccf2'],
  ['Holy Water', 'ra-water-drop', '#9cc9e8'],
  ['Amulets', 'ra-gem-pendant', '#8561db'],
  ['Charms', 'ra-ankh', '#8561db'],
  ['Tokens', 'ra-castle-emblem', '#c9a7f0'],
  ['Staves / Crowns', 'ra-crown', 'var(--p-gold)', 'Staves/Crowns'],
];

const RELIC_CHIPS: ReadonlyArray<readonly [string, string]> = [
  ['Blessing', 'ra-angel-wings'],
  ['Palantir', 'ra-crystal-ball'],
  ['Ring', 'ra-fire-ring'],
  ['Virgin', 'ra-virgo'],
];

const hiddenHistory = (value: string) => /unavailable/i.test(value) || /^<.*>$/.test(value.trim());

function conditionChips(f: Map<string, string>): ReactNode[] {
  const chips: ReactNode[] = [];
  const yesNo = (name: string, shown: string, glyph: string | undefined, value: string | undefined, whenYes: Tone) => {
    const yes = isYes(value);
    chips.push(
      <Chip key={shown} tone={yes ? whenYes : 'plain'} glyph={glyph} title={`${shown}: ${yes ? 'yes' : 'no'}`}>
        {shown}
        {yes ? '' : ': no'}
      </Chip>,
    );
  };
  for (const [name, glyph] of RELIC_CHIPS) yesNo(name, name, glyph, f.get(name), 'good');
  yesNo('Staff', 'Staff of Curunír', 'ra-crystal-wand', f.has('Staff of Curunir') ? f.get('Staff of Curunir') : f.get('Staff of the Fallen Sage'), 'good');
  if (f.has('Lives')) {
    const lives = sheetNumber(f.get('Lives'));
    chips.push(<Chip key="lives" tone={lives > 0 ? 'good' : 'plain'}>♥ Lives {f.get('Lives')}</Chip>);
  }
  if (f.has('Cloaked')) {
    const yes = isYes(f.get('Cloaked'));
    chips.push(<Chip key="cloaked" tone={yes ? 'warn' : 'plain'} glyph="ra-hood">Cloaked{yes ? '' : ': no'}</Chip>);
  }
  if (f.has('Blind')) {
    const yes = isYes(f.get('Blind'));
    chips.push(<Chip key="blind" tone={yes ? 'bad' : 'plain'}>Blind{yes ? '' : ': no'}</Chip>);
  }
  if (f.has('Poison')) {
    const poison = sheetNumber(f.get('Poison'));
    chips.push(<Chip key="poison" tone={poison > 0 ? 'bad' : 'plain'}>☠ Poison {poison.toFixed(2)}</Chip>);
  }
  if (f.has('Sin')) {
    const sin = sheetNumber(f.get('Sin'));
    chips.push(<Chip key="sin" tone={sin >= 1 ? 'bad' : sin > 0 ? 'warn' : 'plain'}>Sin {sin.toFixed(4)}</Chip>);
  }
  if (f.has('Degenerated')) {
    chips.push(<Chip key="degenerated" tone={sheetNumber(f.get('Degenerated')) > 1 ? 'warn' : 'plain'}>Degenerated {f.get('Degenerated')}</Chip>);
  }
  return chips;
}

function clientIcon(label: string | undefined): string {
  for (const kind of Object.values(CLIENT_KINDS)) if (kind.label === label) return kind.icon;
  return '🎮';
}

export function SheetBody({ sheet }: { sheet: CharacterSheet }) {
  const f = sheet.fields;
  const next = sheetNumber(f.get('Next Level At'));
  const history: [string, string][] = [];
  for (const name of ['Age', 'Played For', 'Created On', 'Loaded On', 'Account', 'Network']) {
    const value = f.get(name);
    if (value === undefined || hiddenHistory(value)) continue;
    history.push([name, name === 'Age' ? `${value} turns` : value]);
  }
  history.push(...sheet.unknown);
  return (
    <div className="sheet">
      <div className="sheet-head">
        <h2 className="sheet-title">{sheet.title}</h2>
        {f.has('Level') && <span className="sheet-level">Lv {f.get('Level')}</span>}
      </div>
      <div className="sheet-facts">
        {f.has('Location') && (
          <span>
            <i className="ra ra-wooden-sign" aria-hidden="true" /> {f.get('Location')}
          </span>
        )}
        {f.has('Channel') && <span>Channel {f.get('Channel')}</span>}
        {f.has('Plays On') && (
          <span>
            {clientIcon(f.get('Plays On'))} {f.get('Plays On')}
          </span>
        )}
        {f.has('Gender') && <span>{f.get('Gender')}</span>}
        {f.has('Away') && (
          <span className="sheet-gold" title={f.get('Away')}>
            💤 Away
          </span>
        )}
        {f.has('House') && (
          <span className="sheet-gold" title="Their bloodline (/house)">
            🛡️ House {f.get('House')}
          </span>
        )}
      </div>
      {next > 0 && (
        <div className="sheet-exp">
          <div className="sheet-exp-row">
            <span>Experience {number(f.get('Experience'))}</span>
            <span>Next level at {number(f.get('Next Level At'))}</span>
          </div>
          <div className="sheet-exp-track">
            <div className="sheet-exp-fill" style={{ width: `${experienceProgress(sheet) * 100}%` }} />
          </div>
        </div>
      )}
      <h3 className="sheet-section">Attributes</h3>
      <div className="sheet-tiles">
        {ATTRIBUTES.map(([name, glyph, colour, bonusWord]) => {
          const parts = statParts(f.get(name));
          const value = bonusWord ? (f.has(name) ? parts.total.toLocaleString() : '—') : number(f.get(name));
          const note = bonusWord && parts.bonus !== 0 ? `${parts.base.toLocaleString()} + ${parts.bonus.toLocaleString()} ${bonusWord}` : undefined;
          return <Tile key={name} glyph={glyph} colour={colour} label={name} value={value} note={note} wide />;
        })}
      </div>
      {TREASURE.some(([name]) => f.has(name)) && (
        <>
          <h3 className="sheet-section">Treasure</h3>
          <div className="sheet-tiles sheet-tiles-small">
            {TREASURE.filter(([name]) => f.has(name)).map(([name, glyph, colour, label]) => (
              <Tile key={name} glyph={glyph} colour={colour} label={label ?? name} value={number(f.get(name))} />
            ))}
          </div>
        </>
      )}
      <h3 className="sheet-section">Relics and condition</h3>
      <div className="sheet-chips">{conditionChips(f)}</div>
      <h3 className="sheet-section">Blessings and curses in effect</h3>
      <div className="sheet-buffs">{sheet.buffs.length === 0 ? 'None' : sheet.buffs.map((b, i) => <div key={i}>✦ {b}</div>)}</div>
      {(history.length > 0 || sheet.extra.length > 0) && (
        <>
          <h3 className="sheet-section">History</h3>
          <dl className="sheet-history">
            {history.map(([name, value], i) => (
              <div key={i} className="sheet-history-row">
                <dt>{name}</dt>
                <dd>{value}</dd>
              </div>
            ))}
          </dl>
          {sheet.extra.map((line, i) => (
            <div key={i} className="sheet-extra">
              {line}
            </div>
          ))}
        </>
      )}
    </div>
  );
}

/** The examine dialog of the modern style: the character's sheet with ravens, duel and page. */
export function CharacterSheetDialog({ data }: { data: unknown }) {
  const { close } = useDialogActions();
  const players = useSelector(selectPlayerNames);
  const dispatch = useDispatch();
  const { openExternal, siteOrigin } = useServices();
  const sheet = parseSheet(listLines(data));
  const name = examinedName(sheet.title, players.map((p) => p.name));
  return (
    <Modal isOpen onClose={close} size="2xl" scrollBehavior="inside" isCentered motionPreset="none">
      <ModalOverlay bg="rgba(5,7,12,0.7)" />
      <ModalContent className="character-sheet" aria-label={sheet.title || 'Character'}>
        <ModalCloseButton />
        <ModalBody>
          <SheetBody sheet={sheet} />
        </ModalBody>
        {name !== '' && (
          <ModalFooter gap={2} flexWrap="wrap">
            <Button
              variant="outline"
              onClick={() => {
                close();
                dispatch({ type: ActionType.RAVENS_OPEN, to: name });
              }}
            >
              Send a raven
            </Button>
            <Button
              variant="outline"
              onClick={() => {
                close();
                requestDuel(name);
              }}
            >
              Challenge to a duel
            </Button>
            {!isStaffSheet(sheet) && (
              <Button variant="outline" onClick={() => openExternal(`${siteOrigin}/hero/${encodeURIComponent(name)}`)}>
                Character page ↗
              </Button>
            )}
          </ModalFooter>
        )}
      </ModalContent>
    </Modal>
  );
}
