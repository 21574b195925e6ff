// The ledger as the terminal styles show it: text lines, links and one input line.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { useFocusReturn } from '../../screen/kit/focus-return.ts';
import { deedLine, deedTotals, parseDeedCommand } from './deeds.ts';
import { useLedger } from './use-ledger.ts';

const selectDeeds = (s: ClientState) => s.deeds;
const INPUT_LIMIT = 40;
const TAKE_OFF_SAID = 'You put your title aside.';

export function TerminalDeedsView() {
  const deeds = useSelector(selectDeeds);
  const { open, wear, refresh, close } = useLedger();
  const [help, setHelp] = useState(false);
  const [input, setInput] = useState('');
  const [status, setStatus] = useState('');
  const field = useRef<HTMLInputElement>(null);

  useFocusReturn(open);
  useEffect(() => {
    if (!open) return;
    setInput('');
    setStatus('');
    field.current?.focus();
  }, [open]);

  if (!open) return null;
  const { cards, wearing, bonus } = deeds;

  const wearNth = (n: number, digits: string) => {
    const card = n >= 1 ? cards[n - 1] : undefined;
    if (!card) return setStatus(`No deed ${digits}.`);
    if (card.tier <= 0) return setStatus(`${card.name} is not earned yet.`);
    wear(card.num);
    setStatus(`You take the title ${card.name}.`);
  };
  const takeOff = () => {
    wear();
    setStatus(TAKE_OFF_SAID);
  };

  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      close();
      return;
    }
    if (e.key !== 'Enter') return;
    e.preventDefault();
    const command = parseDeedCommand(input);
    setInput('');
    setStatus('');
    switch (command.kind) {
      case 'close':
        return close();
      case 'help':
        return setHelp((h) => !h);
      case 'refresh':
        refresh();
        return setStatus('Reading the ledger again...');
      case 'wear':
        return wearNth(command.n, command.digits);
      case 'takeOff':
        return takeOff();
      case 'unknown':
        return setStatus(`Unknown: ${command.text} (? for the keys)`);
      default:
    }
  };

  let body;
  if (!deeds.loaded) body = <div>Opening the ledger of deeds...</div>;
  else if (deeds.note !== '' && cards.length === 0) body = <div>{deeds.note}</div>;
  else {
    const totals = deedTotals(cards);
    body = (
      <>
        <div>
          Bonuses:{' '}
          <span className="term-bright">
            +{bonus.xp}% experience  +{bonus.gold}% gold  +{bonus.gear}% gear
          </span>
        </div>
        <div>
          Title: <span className="term-bright">{wearing !== '' ? wearing : 'none'}</span>
          {wearing !== '' && (
            <>
              {'  '}
              <button type="button" className="term-link" onClick={takeOff}>
                [t none] take off
              </button>
            </>
          )}
        </div>
        <div className="term-dim">
          Earned {totals.earned} of {totals.count} deeds · {totals.tiers} of {totals.maxTiers} tiers · {totals.complete} complete
        </div>
        <div>&nbsp;</div>
        {cards.map((card, i) => {
          const earned = card.tier > 0;
          const worn = wearing !== '' && card.name === wearing;
          const line = deedLine(card, i + 1, wearing);
          const cls = earned ? 'term-bright' : 'term-dim';
          return earned && !worn ? (
            <button key={i} type="button" className={`term-link term-line ${cls}`} title="Use as title" onClick={() => wearNth(i + 1, String(i + 1))}>
              {line}
            </button>
          ) : (
            <div key={i} className={`term-line ${cls}`} title={earned ? undefined : 'Not earned yet'}>
              {line}
            </div>
          );
        })}
      </>
    );
  }

  return (
    <div className="term-deeds" role="region" aria-label="Deeds and titles" onClick={(e) => e.target === e.currentTarget && field.current?.focus()}>
      <div className="term-rule">-- deeds &amp; titles --</div>
      <div className="term-letters-body">{body}</div>
      {help && (
        <div className="term-dim term-help">
          <div>t N (or N)  wear deed N as your title    t none  take the title off</div>
          <div>r           read the ledger again        q / Esc close</div>
        </div>
      )}
      {status !== '' && <div className="term-bright term-status">{status}</div>}
      <div>
        <button type="button" className="term-link" onClick={() => setHelp((h) => !h)}>
          [?] keys
        </button>{' '}
        <button type="button" className="term-link" onClick={close}>
          [q] close
        </button>
      </div>
      <label className="term-input-line">
        deeds&gt;{' '}
        <input
          ref={field}
          className="term-input"
          value={input}
          maxLength={INPUT_LIMIT}
          aria-label="deeds"
          onChange={(e) => setInput(e.target.value.slice(0, INPUT_LIMIT))}
          onKeyDown={onKeyDown}
        />
      </label>
      <div className="term-dim">Deeds belong to your account and help every character.</div>
    </div>
  );
}
