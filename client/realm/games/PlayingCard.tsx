import { memo } from 'react';
import { rankName, type PlayingCard as Card } from '../../state/story/index.ts';

const SUIT_SIGNS: Readonly<Record<string, string>> = { s: '♠', h: '♥', d: '♦', c: '♣' };
const SUIT_NAMES: Readonly<Record<string, string>> = { s: 'spades', h: 'hearts', d: 'diamonds', c: 'clubs' };
const COURT_NAMES: Readonly<Record<number, string>> = { 1: 'Ace', 11: 'Jack', 12: 'Queen', 13: 'King' };

export const CARD_WIDTH = 64;
export const CARD_HEIGHT = Math.round((64 * 98) / 70);

/** Where the pips of 2 to 10 sit on a card 70 × 98, the usual layout. */
const PIPS: Readonly<Record<number, readonly [number, number][]>> = {
  2: [[35, 22], [35, 76]],
  3: [[35, 22], [35, 49], [35, 76]],
  4: [[22, 22], [48, 22], [22, 76], [48, 76]],
  5: [[22, 22], [48, 22], [35, 49], [22, 76], [48, 76]],
  6: [[22, 22], [48, 22], [22, 49], [48, 49], [22, 76], [48, 76]],
  7: [[22, 22], [48, 22], [35, 35], [22, 49], [48, 49], [22, 76], [48, 76]],
  8: [[22, 22], [48, 22], [35, 35], [22, 49], [48, 49], [35, 63], [22, 76], [48, 76]],
  9: [[22, 22], [48, 22], [22, 40], [48, 40], [35, 49], [22, 58], [48, 58], [22, 76], [48, 76]],
  10: [[22, 22], [48, 22], [35, 31], [22, 40], [48, 40], [22, 58], [48, 58], [35, 67], [22, 76], [48, 76]],
};

export function cardLabel(card: Card): string {
  if (card.rank === 0) return 'a card face down';
  return `${COURT_NAMES[card.rank] ?? rankName(card.rank)} of ${SUIT_NAMES[card.suit] ?? card.suit}`;
}

export const PlayingCard = memo(function PlayingCard({ card }: { card: Card }) {
  if (card.rank === 0) {
    return (
      <svg className="playing-card" width={CARD_WIDTH} height={CARD_HEIGHT} viewBox="0 0 70 98" role="img" aria-label="a card face down">
        <rect x="0.5" y="0.5" width="69" height="97" rx="6" fill="#f4ecd8" stroke="#c8b890" />
        <rect x="5" y="5" width="60" height="88" rx="4" fill="#1d4a32" stroke="#d4b050" strokeWidth="1.5" />
        <path d="M35 20 L50 35 L35 50 L20 35 Z M35 48 L50 63 L35 78 L20 63 Z M20 35 L35 49 L50 35 M20 63 L35 49 L50 63" fill="none" stroke="#d4b050" strokeWidth="1.4" />
        <circle cx="35" cy="49" r="4" fill="none" stroke="#d4b050" strokeWidth="1.4" />
      </svg>
    );
  }
  const red = card.suit === 'h' || card.suit === 'd';
  const colour = red ? '#b8262a' : '#1c1c22';
  const sign = SUIT_SIGNS[card.suit] ?? '?';
  const rank = rankName(card.rank);
  const corner = (
    <>
      <text x="6" y="15" fontSize="13" fontWeight="700" fill={colour} fontFamily="Georgia, serif">
        {rank}
      </text>
      <text x="6" y="27" fontSize="11" fill={colour}>
        {sign}
      </text>
    </>
  );
  return (
    <svg className="playing-card" width={CARD_WIDTH} height={CARD_HEIGHT} viewBox="0 0 70 98" role="img" aria-label={cardLabel(card)}>
      <rect x="0.5" y="0.5" width="69" height="97" rx="6" fill="#fbf8f0" stroke="#c8c0b0" />
      {corner}
      <g transform="rotate(180 35 49)">{corner}</g>
      {card.rank === 1 ? (
        <text x="35" y="60" fontSize="34" textAnchor="middle" fill={colour}>
          {sign}
        </text>
      ) : card.rank >= 11 ? (
        <Court rank={card.rank} colour={colour} sign={sign} letter={rank} />
      ) : (
        (PIPS[card.rank] ?? []).map(([x, y], i) => (
          <text key={i} x={x} y={y + 5} fontSize="14" textAnchor="middle" fill={colour} transform={y > 49 ? `rotate(180 ${x} ${y})` : undefined}>
            {sign}
          </text>
        ))
      )}
    </svg>
  );
});

function Court({ rank, colour, sign, letter }: { rank: number; colour: string; sign: string; letter: string }) {
  return (
    <g>
      <rect x="16" y="18" width="38" height="62" rx="3" fill="none" stroke={colour} strokeWidth="1" opacity="0.7" />
      {rank === 13 && <path d="M24 44 L26 30 L31 37 L35 28 L39 37 L44 30 L46 44 Z" fill="#e8c85a" stroke={colour} strokeWidth="1.2" />}
      {rank === 12 && (
        <g fill="none" stroke={colour} strokeWidth="1.6">
          <circle cx="35" cy="38" r="7" />
          <path d="M32 29 L35 26 L38 29" fill="#e8c85a" />
        </g>
      )}
      {rank === 11 && (
        <g stroke={colour} strokeWidth="1.4">
          <path d="M25 42 C25 32 45 32 45 42 Z" fill="#e8c85a" />
          <path d="M42 34 C48 26 52 24 54 22" fill="none" />
        </g>
      )}
      <text x="35" y="62" fontSize="16" fontWeight="700" textAnchor="middle" fill={colour} fontFamily="Georgia, serif">
        {letter}
      </text>
      <text x="35" y="75" fontSize="10" textAnchor="middle" fill={colour}>
        {sign}
      </text>
    </g>
  );
}
