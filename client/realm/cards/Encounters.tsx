import { useState, type ReactNode } from 'react';
import { useSelector, useStore } from 'react-redux';
import { clearButtons, getEncounter, setEncounter, type ClientState } from '../../state/index.ts';
import { useServices } from '../../screen/kit/services.tsx';
import { allowedSeconds } from '../claims.ts';
import { RealmModal, selectGameOver, TimerRing } from '../overlay.tsx';
import {
  BUTTON_ENCOUNTERS,
  ENCOUNTER_LOOKS,
  encounterButtonLabel,
  fragmentCross,
  isEncounterKind,
  labelledButtons,
  type EncounterKind,
} from './encounter-kinds.ts';
import { runeStrokes } from './lock-rune.ts';

const textList = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string' && v !== '') : []);
const finiteOr = (value: unknown, fallback: number) => (typeof value === 'number' && Number.isFinite(value) ? value : fallback);

export function EncounterFrame({ kind, footer, children }: { kind: EncounterKind; footer: ReactNode; children: ReactNode }) {
  const look = ENCOUNTER_LOOKS[kind];
  return (
    <RealmModal
      label={look.title}
      className={`encounter encounter-${kind}`}
      backdrop="rgba(0,0,0,0.8)"
      style={{ background: look.background, borderColor: look.border, color: look.text, borderRadius: kind === 'palantir' ? 28 : 16 }}
    >
      <div className="realm-title" style={{ color: look.titleColour }}>
        {look.title}
      </div>
      <div className="encounter-content">{children}</div>
      <div className="realm-footer encounter-footer">{footer}</div>
    </RealmModal>
  );
}

export function EncounterTimer({ kind, seconds, at }: { kind: EncounterKind; seconds: number; at: number }) {
  const look = ENCOUNTER_LOOKS[kind];
  return <TimerRing seconds={seconds} at={at} size={46} radius={18} stroke={4} colour={look.accent} numberColour={look.text} />;
}

function FooterButton({ kind, filled, onClick, disabled, children }: { kind: EncounterKind; filled: boolean; onClick(): void; disabled?: boolean; children: ReactNode }) {
  const look = ENCOUNTER_LOOKS[kind];
  const style = filled ? { background: look.accent, color: look.accentText, borderColor: look.accent } : { color: look.muted, borderColor: look.muted };
  return (
    <button type="button" className={`realm-button ${filled ? '' : 'outlined'}`} style={style} onClick={onClick} disabled={disabled}>
      {children}
    </button>
  );
}

export function LockRune({ word, colour }: { word: string; colour: string }) {
  return (
    <svg className="lock-rune" width="36" height="36" viewBox="0 0 36 36" aria-hidden="true">
      <line x1="15" y1="2" x2="15" y2="34" stroke={colour} strokeWidth="2.5" strokeLinecap="round" opacity="0.55" />
      {runeStrokes(word).map((s, k) => (
        <line key={k} x1={s.x1} y1={s.y1} x2={s.x2} y2={s.y2} stroke={colour} strokeWidth="2.5" strokeLinecap="round" />
      ))}
    </svg>
  );
}

/** The dial position after turning `by` (up is -1): it wraps round at both ends. */
export function turnDial(position: number, by: number, length: number): number {
  if (length <= 0) return 0;
  return (((position + by) % length) + length) % length;
}

const capitalised = (word: string) => word.charAt(0).toUpperCase() + word.slice(1);

export function EntQuestion({ encounter, onAnswer }: { encounter: Record<string, unknown>; onAnswer(answer: string): void }) {
  const words = textList(encounter.words);
  const [chosen, setChosen] = useState<number[]>([]);
  const look = ENCOUNTER_LOOKS.ent;
  const left = words.map((word, i) => ({ word, i })).filter(({ i }) => !chosen.includes(i));
  return (
    <EncounterFrame
      kind="ent"
      footer={
        <>
          <FooterButton kind="ent" filled={false} onClick={() => onAnswer('')}>
            I don't know
          </FooterButton>
          <FooterButton kind="ent" filled disabled={words.length === 0 || chosen.length !== words.length} onClick={() => onAnswer(chosen.map((i) => words[i]).join(' '))}>
            Speak
          </FooterButton>
        </>
      }
    >
      <svg className="ent-face" width="88" height="72" viewBox="0 0 88 72" aria-hidden="true">
        <path d="M10 70 C8 40 14 10 44 4 C74 10 80 40 78 70 Z" fill="#3a2e1c" stroke="#6a5434" strokeWidth="2" />
        <path d="M24 28 q8 -6 16 0 M48 28 q8 -6 16 0" stroke="#a8c878" strokeWidth="2.2" fill="none" strokeLinecap="round" />
        <circle cx="32" cy="34" r="3" fill="#d8e8a8" />
        <circle cx="56" cy="34" r="3" fill="#d8e8a8" />
        <path d="M30 54 q14 6 28 0" stroke="#6a5434" strokeWidth="2.2" fill="none" strokeLinecap="round" />
        <path d="M20 8 l-8 -6 M68 8 l8 -6" stroke="#5a7a3a" strokeWidth="2.2" strokeLinecap="round" />
      </svg>
      <p className="encounter-saying">“Hoom, hm. Tell me the old saying, little one... and do not be hasty.”</p>
      <div className="ent-tray" aria-label="Chosen words">
        {chosen.length === 0 ? (
          <span className="ent-tray-empty" style={{ color: look.muted }}>
            Tap the words in order
          </span>
        ) : (
          chosen.map((i, position) => (
            <button key={`${i}-${position}`} type="button" className="ent-word chosen" style={{ background: look.accent, color: look.accentText }} onClick={() => setChosen(chosen.filter((c) => c !== i))}>
              {words[i]}
            </button>
          ))
        )}
      </div>
      <div className="ent-pool">
        <div className="ent-words">
          {left.map(({ word, i }) => (
            <button key={i} type="button" className="ent-word" style={{ borderColor: look.border, color: look.text }} onClick={() => setChosen([...chosen, i])}>
              {word}
            </button>
          ))}
        </div>
        <EncounterTimer kind="ent" seconds={allowedSeconds(encounter.seconds)} at={finiteOr(encounter.at, Date.now())} />
      </div>
    </EncounterFrame>
  );
}

export function DwarfLock({ encounter, onAnswer }: { encounter: Record<string, unknown>; onAnswer(answer: string): void }) {
  const dials = (Array.isArray(encounter.dials) ? encounter.dials : []).slice(0, 3).map(textList);
  while (dials.length < 3) dials.push([]);
  const clues = textList(encounter.clues);
  const [positions, setPositions] = useState([0, 0, 0]);
  const look = ENCOUNTER_LOOKS.lock;
  const turn = (d: number, by: number) => setPositions(positions.map((p, i) => (i === d ? turnDial(p, by, dials[d].length) : p)));
  const current = dials.map((words, d) => words[positions[d]] ?? '');
  return (
    <EncounterFrame
      kind="lock"
      footer={
        <>
          <FooterButton kind="lock" filled={false} onClick={() => onAnswer('')}>
            Leave it
          </FooterButton>
          <FooterButton kind="lock" filled onClick={() => onAnswer(current.join(' '))}>
            Try the Door
          </FooterButton>
        </>
      }
    >
      {clues.map((clue, i) => (
        <p key={i} className="lock-clue">
          {clue}
        </p>
      ))}
      <div className="lock-dials">
        {dials.map((words, d) => (
          <div key={d} className="lock-dial" data-dial={d}>
            <button type="button" aria-label="turn up" onClick={() => turn(d, -1)} style={{ color: look.titleColour }}>
              ▲
            </button>
            <LockRune word={current[d]} colour={look.titleColour} />
            <span className="lock-word">{capitalised(current[d])}</span>
            <button type="button" aria-label="turn down" onClick={() => turn(d, 1)} style={{ color: look.titleColour }}>
              ▼
            </button>
          </div>
        ))}
        <EncounterTimer kind="lock" seconds={allowedSeconds(encounter.seconds)} at={finiteOr(encounter.at, Date.now())} />
      </div>
    </EncounterFrame>
  );
}

/** The typed encounter that claims the realm's question: its answer clears it. */
export function TypedEncounter({ encounter, onAnswer }: { encounter: unknown; onAnswer(answer: string): void }) {
  const store = useStore<ClientState>();
  const record = (encounter ?? {}) as Record<string, unknown>;
  const answer = (text: string) => {
    store.dispatch(setEncounter(undefined));
    onAnswer(text);
  };
  return record.kind === 'lock' ? <DwarfLock encounter={record} onAnswer={answer} /> : <EntQuestion encounter={record} onAnswer={answer} />;
}

const selectButtons = (state: ClientState) => state.buttons;

/**
 * A scene the realm answers with its action buttons: shown while one is labelled, gone with a
 * press, with the dialog slice or with the game.
 */
export function ButtonEncounter() {
  const encounter = useSelector(getEncounter) as Record<string, unknown> | null;
  const buttons = useSelector(selectButtons);
  const gameOver = useSelector(selectGameOver);
  const store = useStore<ClientState>();
  const { sendAnswer } = useServices();
  if (!encounter || gameOver || !BUTTON_ENCOUNTERS.has(String(encounter.kind)) || !isEncounterKind(encounter.kind)) return null;
  const kind = encounter.kind;
  const labelled = labelledButtons(buttons);
  if (labelled.length === 0) return null;
  const press = (index: number) => {
    // The store is read at the press: a second click before the redraw finds nothing to send.
    if (!(store.getState().buttons[index] ?? '') || !store.getState().dialog.encounter) return;
    store.dispatch(setEncounter(undefined));
    store.dispatch(clearButtons());
    sendAnswer(index);
  };
  return (
    <EncounterFrame
      kind={kind}
      footer={labelled.map(({ index, label }, n) => (
        <FooterButton key={index} kind={kind} filled={n === 0} onClick={() => press(index)}>
          {encounterButtonLabel(label)}
        </FooterButton>
      ))}
    >
      {kind === 'fragment' ? <FragmentScene encounter={encounter} /> : kind === 'palantir' ? <PalantirScene encounter={encounter} /> : <MarshScene />}
    </EncounterFrame>
  );
}

function FragmentScene({ encounter }: { encounter: Record<string, unknown> }) {
  const cross = fragmentCross(finiteOr(encounter.dx, 0), finiteOr(encounter.dy, 0));
  const look = ENCOUNTER_LOOKS.fragment;
  return (
    <>
      <svg className="fragment-map" width="300" height="170" viewBox="0 0 300 170" role="img" aria-label="map fragment">
        <path d="M6 10 L60 4 L72 12 L140 6 L210 10 L294 4 L290 60 L296 110 L288 164 L200 158 L150 166 L90 160 L8 166 L12 110 L4 60 Z" fill="#efe2bf" stroke="#a4885a" strokeWidth="1.5" />
        <path d="M30 120 q30 -30 60 -10 t70 -20 M200 40 q20 20 50 10" stroke="#c8b48a" strokeWidth="1.5" fill="none" />
        <line x1="150" y1="85" x2={cross.x} y2={cross.y} stroke={look.accent} strokeWidth="2" strokeDasharray="5 5" />
        <circle cx="150" cy="85" r="4" fill={look.text} />
        <text x="150" y="102" textAnchor="middle" fontSize="11" fill={look.text}>
          you
        </text>
        <path d={`M${cross.x - 6} ${cross.y - 6} L${cross.x + 6} ${cross.y + 6} M${cross.x + 6} ${cross.y - 6} L${cross.x - 6} ${cross.y + 6}`} stroke="#b8262a" strokeWidth="3" strokeLinecap="round" />
        <text x="282" y="22" textAnchor="end" fontSize="12" fill={look.titleColour}>
          N ↑
        </text>
      </svg>
      <p className="fragment-hint">{String(encounter.hint ?? '')}</p>
      <p className="encounter-note" style={{ color: look.muted }}>
        Type /fragment to read it again.
      </p>
    </>
  );
}

function PalantirScene({ encounter }: { encounter: Record<string, unknown> }) {
  return (
    <>
      <svg className="palantir-orb" width="140" height="140" viewBox="0 0 140 140" aria-hidden="true">
        <defs>
          <radialGradient id="palantir-glass" cx="50%" cy="40%">
            <stop offset="0%" stopColor="#2a3048" />
            <stop offset="100%" stopColor="#05060a" />
          </radialGradient>
          <radialGradient id="palantir-fire">
            <stop offset="0%" stopColor="#ffd08a" />
            <stop offset="60%" stopColor="#e0603a" stopOpacity="0.6" />
            <stop offset="100%" stopColor="#e0603a" stopOpacity="0" />
          </radialGradient>
        </defs>
        <circle cx="70" cy="70" r="60" fill="url(#palantir-glass)" stroke="rgba(168,184,232,0.4)" strokeWidth="2" />
        <circle className="palantir-fire" cx="70" cy="74" r="24" fill="url(#palantir-fire)" />
        <ellipse cx="52" cy="44" rx="14" ry="7" fill="rgba(255,255,255,0.08)" />
      </svg>
      <p className="palantir-text">{String(encounter.text ?? '')}</p>
      {encounter.sight === 1 && <p className="encounter-note">Look longer, and the stone will take its price.</p>}
    </>
  );
}

function MarshScene() {
  return (
    <>
      <svg className="marsh-water" width="300" height="140" viewBox="0 0 300 140" aria-hidden="true">
        <rect x="0" y="80" width="300" height="60" fill="#03080a" />
        {[30, 70, 220, 260].map((x) => (
          <path key={x} d={`M${x} 140 l-4 -50 M${x + 6} 140 l2 -40 M${x + 12} 140 l6 -46`} stroke="#2a3a30" strokeWidth="2" />
        ))}
        {Array.from({ length: 5 }, (_, i) => (
          <circle
            key={i}
            className="marsh-wisp"
            cx={50 + i * 50}
            cy={50 + (i % 2) * 18}
            r="5"
            fill="#cdeef6"
            style={{ animationDuration: `${3 + i}s, ${2 + 0.7 * i}s` }}
          />
        ))}
      </svg>
      <p className="marsh-text">Pale lights drift over the black water, beckoning.</p>
      <p className="encounter-note">Something lost may lie out there... or only the mire.</p>
    </>
  );
}
