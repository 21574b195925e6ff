import { useState } from 'react';
import { RealmModal, TimerRing } from '../overlay.tsx';

/** The riddle as asked, without the realm's trailing note of the time allowed (the ring shows it). */
export function riddleText(question: string): string {
  return question.replace(/\s*\(You have one minute\.\)\s*$/, '');
}

export interface RiddleDialogProps {
  question: string;
  riddle: { seconds: number; at: number };
  /** Sends the answer (empty when the player gives up) and closes the question. */
  onAnswer(answer: string): void;
}

/** Riddles in the dark: the question, a field and the time; giving up answers nothing. */
export function RiddleDialog({ question, riddle, onAnswer }: RiddleDialogProps) {
  const [text, setText] = useState('');
  const seconds = Number.isFinite(riddle.seconds) && riddle.seconds > 0 ? riddle.seconds : 60;
  const at = Number.isFinite(riddle.at) ? riddle.at : Date.now();
  const giveUp = () => onAnswer('');
  return (
    <RealmModal label="Riddles in the Dark" className="riddle" onEscape={giveUp} backdrop="rgba(0,0,0,0.82)">
      <div className="realm-title riddle-title">Riddles in the Dark</div>
      <button type="button" className="realm-close" aria-label="Close" onClick={giveUp}>
        ×
      </button>
      <svg className="riddle-eyes" width="120" height="36" viewBox="0 0 120 36" aria-hidden="true">
        <g className="riddle-eye-pair">
          <ellipse cx="38" cy="18" rx="14" ry="8" />
          <ellipse cx="82" cy="18" rx="14" ry="8" />
          <circle cx="38" cy="18" r="3.5" className="riddle-pupil" />
          <circle cx="82" cy="18" r="3.5" className="riddle-pupil" />
        </g>
      </svg>
      <p className="riddle-gollum">“Gollum! Gollum! Answer us, precious...”</p>
      <p className="riddle-question">{riddleText(question)}</p>
      <div className="riddle-answer">
        <input
          className="realm-field"
          placeholder="Your answer..."
          aria-label="Your answer"
          value={text}
          onChange={(event) => setText(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') {
              event.preventDefault();
              onAnswer(text);
            }
          }}
        />
        <TimerRing seconds={seconds} at={at} size={56} radius={22} stroke={5} colour="#b8d070" numberColour="#e6e8d2" />
      </div>
      <div className="realm-footer">
        <button type="button" className="realm-button outlined" onClick={giveUp}>
          Give up
        </button>
        <button type="button" className="realm-button riddle-answer-button" onClick={() => onAnswer(text)}>
          Answer
        </button>
      </div>
    </RealmModal>
  );
}
