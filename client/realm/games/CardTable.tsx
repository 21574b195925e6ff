import { useState } from 'react';
import { useSelector, useStore } from 'react-redux';
import { useServices } from '../../screen/kit/services.tsx';
import { clear, clearButtons, getCurrent, type ClientState } from '../../state/index.ts';
import { tableResult } from '../../state/story/index.ts';
import { wagerRange } from '../claims.ts';
import { readTable } from '../cards/readers.ts';
import { grouped, RealmModal, selectGameOver } from '../overlay.tsx';
import { labelledButtons } from '../cards/encounter-kinds.ts';
import { PlayingCard } from './PlayingCard.tsx';
import { quickAmounts, wagerDigits } from './table.ts';

const selectTable = (s: ClientState) => s.storyCard.bj;
const selectButtons = (s: ClientState) => s.buttons;
const DEFAULT_TALK = 'Closest to twenty-one wins. He draws to seventeen; a blackjack pays three to two.';

/** The wager question of the moment, when the realm is asking one. */
function useWagerQuestion(): string | null {
  const dialog = useSelector(getCurrent);
  if (!dialog || dialog.type !== 'string') return null;
  return Array.isArray(dialog.data) ? dialog.data.map(String).join(' ') : String(dialog.data ?? '');
}

export function CardTable() {
  const table = readTable(useSelector(selectTable));
  const buttons = useSelector(selectButtons);
  const gameOver = useSelector(selectGameOver);
  const question = useWagerQuestion();
  const store = useStore<ClientState>();
  const { sendAnswer } = useServices();
  const [stake, setStake] = useState('');
  if (!table || gameOver) return null;
  // The table takes the question the claim order gave it: one naming a range, or any question
  // while it waits for a stake.
  const asking = question !== null && (wagerRange(question) !== null || table.phase === 'wager');
  const range = asking ? wagerRange(question!) : null;
  const wager = (amount: string) => {
    sendAnswer(amount);
    store.dispatch(clear());
    setStake('');
  };
  const press = (index: number) => {
    if (!(store.getState().buttons[index] ?? '')) return;
    store.dispatch(clearButtons());
    sendAnswer(index);
  };
  const result = table.phase === 'done' ? tableResult(table.result) : null;
  const winnings = table.back - table.wager;
  return (
    <RealmModal label="The Gambler's Table" className="card-table" backdrop="rgba(0,0,0,.72)">
      <div className="realm-title table-title">The Gambler&apos;s Table</div>
      <p className="table-talk">{table.talk || DEFAULT_TALK}</p>
      <Hand who="The Gambler" cards={table.him} total={table.hisTotal} />
      <hr className="table-line" />
      <Hand who="You" cards={table.you} total={table.yourTotal} />
      {result && (
        <div className="table-result" data-tone={result.tone}>
          {result.text}
          {result.tone === 'good' && !table.staff && table.back > 0 && winnings > 0 && <span className="table-pill">+{grouped(winnings)} gold</span>}
        </div>
      )}
      <div className="table-purse">
        {table.staff ? (
          <span>Playing for the fun of it</span>
        ) : (
          <>
            <span>Wager: {grouped(table.wager)} gold</span>
            <span>Purse: {grouped(table.purse)} gold</span>
          </>
        )}
      </div>
      {asking ? (
        <div className="table-wager">
          <p className="table-question">{question}</p>
          <div className="table-wager-row">
            <input
              className="realm-field"
              inputMode="numeric"
              aria-label="Wager"
              placeholder={range ? `${grouped(range.min)} to ${grouped(range.max)}` : 'Your wager'}
              value={stake}
              onChange={(event) => setStake(wagerDigits(event.target.value))}
              onKeyDown={(event) => {
                if (event.key === 'Enter' && stake !== '') {
                  event.preventDefault();
                  wager(stake);
                }
              }}
            />
            <button type="button" className="realm-button table-gold" disabled={stake === ''} onClick={() => wager(stake)}>
              Wager
            </button>
            <button type="button" className="realm-button outlined table-outlined" onClick={() => wager('0')}>
              Leave
            </button>
          </div>
          {range && (
            <div className="table-quick">
              {quickAmounts(range).map((amount) => (
                <button key={amount} type="button" className="realm-button outlined table-outlined" onClick={() => setStake(String(amount))}>
                  {grouped(amount)}
                </button>
              ))}
            </div>
          )}
        </div>
      ) : (
        <div className="realm-footer">
          {labelledButtons(buttons).map(({ index, label }) => (
            <button key={index} type="button" className={`realm-button table-action ${index === 0 ? 'table-gold' : 'outlined table-outlined'}`} onClick={() => press(index)}>
              {label}
            </button>
          ))}
        </div>
      )}
    </RealmModal>
  );
}

function Hand({ who, cards, total }: { who: string; cards: readonly { rank: number; suit: 's' | 'h' | 'd' | 'c' | '?' }[]; total: number | undefined }) {
  return (
    <div className="table-hand">
      <div className="table-who">
        {who}
        {cards.length > 0 && <span className="table-badge">{total === undefined ? '?' : total}</span>}
      </div>
      <div className="table-cards">
        {cards.map((card, i) => (
          <PlayingCard key={i} card={card} />
        ))}
      </div>
    </div>
  );
}
