import { useEffect, useRef } from 'react';
import { useSelector, useStore } from 'react-redux';
import { useServices } from '../../screen/kit/services.tsx';
import { ActionType, clearButtons, type ClientState } from '../../state/index.ts';
import { CardChips } from '../cards/CardChips.tsx';
import { useCardPalette } from '../cards/palette.ts';
import { readForge } from '../cards/readers.ts';
import { grouped, RealmModal, selectGameOver } from '../overlay.tsx';
import { FORGE_WORKING_MS, forgeChoices } from './forge.ts';

const selectForge = (s: ClientState) => s.storyCard.forge;
const selectButtons = (s: ClientState) => s.buttons;

/** The smith's offer: one piece to improve, or none. */
export function ForgeDialog() {
  const raw = useSelector(selectForge);
  const buttons = useSelector(selectButtons);
  const gameOver = useSelector(selectGameOver);
  const store = useStore<ClientState>();
  const { sendAnswer } = useServices();
  const palette = useCardPalette();
  const forge = readForge(raw);
  const working = forge?.phase === 'working';
  const anyLabel = buttons.some((label) => label !== '');

  // A forge at work gives way as soon as the realm offers buttons again, or after a while if
  // it never does: it must not hold the screen on the realm's silence.
  const workingSince = useRef<number | null>(null);
  if (working && workingSince.current === null) workingSince.current = Date.now();
  if (!working) workingSince.current = null;
  useEffect(() => {
    if (!working) return;
    const takeDown = () => store.dispatch({ type: ActionType.STORY_FORGE });
    if (anyLabel) {
      takeDown();
      return;
    }
    const timer = setTimeout(takeDown, Math.max(0, (workingSince.current ?? Date.now()) + FORGE_WORKING_MS - Date.now()));
    return () => clearTimeout(timer);
  }, [working, anyLabel, store]);

  if (!forge || gameOver) return null;
  const choices = forgeChoices(forge.pieces, buttons);
  const offer = forge.phase === 'offer';
  const press = (index: number) => {
    if (!(store.getState().buttons[index] ?? '')) return;
    store.dispatch(clearButtons());
    store.dispatch({ type: ActionType.STORY_FORGE, forge: { ...forge, phase: 'working' } });
    sendAnswer(index);
  };
  const done = forge.phase === 'done';
  return (
    <RealmModal label="The Dwarven Forge" className="forge" backdrop="rgba(0,0,0,.75)">
      <div className="realm-title forge-title">The Dwarven Forge</div>
      <Anvil />
      {done ? (
        <>
          <p className="forge-text">{forge.chips.length > 0 ? 'The hammer rings, and the work is done.' : 'The smith nods and goes his way.'}</p>
          {forge.chips.length > 0 && <CardChips cardId="forge" chips={forge.chips} palette={palette} />}
          <div className="realm-footer">
            <button type="button" className="realm-button forge-filled" data-autofocus onClick={() => store.dispatch({ type: ActionType.STORY_FORGE })}>
              Continue
            </button>
          </div>
        </>
      ) : (
        <>
          <p className="forge-text">{offer ? 'Wayland Smith offers to improve a piece of your equipment. Which shall it be?' : 'The hammer rings on the anvil...'}</p>
          <div className="forge-pieces">
            {forge.pieces.map((piece, i) => (
              <div key={i} className="forge-piece">
                <div className="forge-piece-name">{piece.piece}</div>
                <div className="forge-piece-values">
                  {grouped(piece.now)} → <b>{grouped(piece.after)}</b> <span className="forge-gain">+{grouped(piece.after - piece.now)}</span>
                </div>
                <button type="button" className="realm-button forge-filled" disabled={!offer || choices.improve[i] < 0} onClick={() => press(choices.improve[i])}>
                  Improve
                </button>
              </div>
            ))}
          </div>
          <div className="realm-footer">
            {choices.fallback.length > 0 && offer
              ? choices.fallback.map(({ index, label }) => (
                  <button key={index} type="button" className="realm-button outlined forge-fallback" onClick={() => press(index)}>
                    {label}
                  </button>
                ))
              : null}
            <button type="button" className="realm-button outlined forge-outlined" disabled={!offer || choices.cancel < 0} onClick={() => press(choices.cancel)}>
              Not today
            </button>
          </div>
        </>
      )}
    </RealmModal>
  );
}

function Anvil() {
  return (
    <svg className="forge-anvil" width="160" height="96" viewBox="0 0 160 96" aria-hidden="true">
      <defs>
        <radialGradient id="forge-coals" cx="50%" cy="100%" r="70%">
          <stop offset="0%" stopColor="#ffb050" />
          <stop offset="55%" stopColor="#e0502a" stopOpacity="0.7" />
          <stop offset="100%" stopColor="#e0502a" stopOpacity="0" />
        </radialGradient>
      </defs>
      <ellipse className="forge-glow" cx="80" cy="86" rx="74" ry="18" fill="url(#forge-coals)" />
      <path d="M30 40 H130 C128 50 112 54 100 54 V66 H112 V76 H48 V66 H60 V54 C44 54 32 50 30 40 Z" fill="#3a3430" stroke="#8a7a6a" strokeWidth="2" />
      <path d="M30 40 C18 40 10 36 8 32 H30" fill="#3a3430" stroke="#8a7a6a" strokeWidth="2" />
      <g transform="rotate(-30 118 20)">
        <rect x="96" y="12" width="30" height="14" rx="2" fill="#6a625a" stroke="#a89a8a" strokeWidth="1.5" />
        <rect x="108" y="24" width="6" height="34" rx="2" fill="#7a4a24" />
      </g>
    </svg>
  );
}
