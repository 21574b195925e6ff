import { useDispatch, useSelector } from 'react-redux';
import { ravensOpen, type ClientState } from '../../state/index.ts';
import { TerminalClockText } from '../../realm/clock/index.ts';
import { characterName, knownLevel, terminalStatusLines, unreadTitle, type StatusItem } from './status.ts';

const selectCharacter = (s: ClientState) => s.character;
const selectUnread = (s: ClientState) => s.ravens.unread;

function Item({ item }: { item: StatusItem }) {
  return (
    <span className="term-item" title={item.title}>
      {item.label !== '' && <span className="term-label">{item.label}</span>}
      <span className="term-value">{item.value}</span>
    </span>
  );
}

function Line({ items }: { items: readonly StatusItem[] }) {
  return (
    <div className="term-status-line">
      {items.map((item, i) => (
        <span key={item.label || `item-${i}`}>
          {i > 0 && '  '}
          <Item item={item} />
        </span>
      ))}
    </div>
  );
}

/** The four status lines: the inverse bar, then energies, treasure, experience and place. */
export function TerminalStatus() {
  const c = useSelector(selectCharacter);
  const unread = useSelector(selectUnread);
  const dispatch = useDispatch();
  const level = knownLevel(c);
  const lines = terminalStatusLines(c);
  return (
    <div className="term-status" role="region" aria-label="Status">
      <div className="term-inverse">
        <span className="term-who">
          {characterName(c)}
          {level !== null && `  Level ${level}`}
        </span>
        <span className="term-bar-right">
          {unread > 0 && (
            <button type="button" className="term-unread" title={unreadTitle(unread)} aria-label={`✉ ${unread}: ${unreadTitle(unread)}`} onClick={() => dispatch(ravensOpen())}>
              ✉ {unread}
            </button>
          )}
          <TerminalClockText className="term-clock" />
        </span>
      </div>
      {lines.map((items, i) => (
        <Line key={i} items={items} />
      ))}
    </div>
  );
}
