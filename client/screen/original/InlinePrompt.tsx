// The original screen asks the realm's typed questions in its own lines, under the story, as
// the old terminal did: no window, the field already holding the cursor.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { questionText } from '../dialogs/store-readers.ts';
import { useCoordinatesAnswer, useDialogActions, usePlayerNames } from '../dialogs/use-dialog.ts';
import type { InlineKind } from './inline-rule.ts';

const selectType = (s: ClientState) => s.dialog.type;
const selectData = (s: ClientState) => s.dialog.data;

/** The question on one line: its lines joined, runs of white space made one blank. */
export function promptQuestion(data: unknown): string {
  return questionText(data).replace(/\s+/g, ' ').trim();
}

function questionKey(type: unknown, data: unknown): string {
  try {
    return `${String(type)}:${JSON.stringify(data) ?? ''}`;
  } catch {
    return `${String(type)}:${String(data)}`;
  }
}

/** The in-line question of the given kind; a new question starts with an empty field. */
export function InlinePrompt({ kind }: { kind: InlineKind }) {
  const type = useSelector(selectType);
  const data = useSelector(selectData);
  const key = questionKey(type, data);
  return kind === 'coordinates' ? <CoordinatesPrompt key={key} data={data} /> : <TextPrompt key={key} kind={kind} data={data} />;
}

interface LineProps {
  question: string;
  label: string;
  password?: boolean;
  value: string;
  setValue(value: string): void;
  onEnter(): void;
  onEscape(): void;
  names?: readonly string[];
  /** Changes when the field should take the focus again (the step of a coordinates question). */
  step?: string;
}

function PromptLines({ question, label, password = false, value, setValue, onEnter, onEscape, names = [], step = '' }: LineProps) {
  const field = useRef<HTMLInputElement>(null);
  useEffect(() => field.current?.focus(), [step]);
  const onKeyDown = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.nativeEvent.isComposing) return;
    if (e.key === 'Enter') {
      e.preventDefault();
      onEnter();
    } else if (e.key === 'Escape') {
      e.preventDefault();
      onEscape();
    }
  };
  const fill = (name: string) => {
    setValue(name);
    field.current?.focus();
  };
  return (
    <div className="orig-inline" role="group" aria-label="Question">
      <div className="orig-inline-question">{question}</div>
      {names.length > 0 && (
        <div className="orig-inline-names orig-dim" role="group" aria-label="Players">
          {names.map((name) => (
            <button key={name} type="button" className="orig-link" onClick={() => fill(name)}>
              {name}
            </button>
          ))}
        </div>
      )}
      <div className="orig-input">
        <label className="orig-input-label" htmlFor="orig-inline-field">
          {label}
        </label>
        <input
          id="orig-inline-field"
          ref={field}
          className="orig-field"
          type={password ? 'password' : 'text'}
          autoComplete={password ? 'current-password' : 'off'}
          spellCheck={false}
          aria-label={question === '' ? 'Answer' : question}
          value={value}
          onChange={(e) => setValue(e.target.value)}
          onKeyDown={onKeyDown}
        />
        <button type="button" className="orig-link" onClick={onEnter}>
          [Enter]
        </button>
        <button type="button" className="orig-link" onClick={onEscape}>
          [Esc]
        </button>
      </div>
    </div>
  );
}

function TextPrompt({ kind, data }: { kind: Exclude<InlineKind, 'coordinates'>; data: unknown }) {
  const { answerAndClose, cancelAndClose } = useDialogActions();
  const names = usePlayerNames();
  const [value, setValue] = useState('');
  return (
    <PromptLines
      question={promptQuestion(data)}
      label={kind === 'player' ? 'Player: ' : '> '}
      password={kind === 'password'}
      value={value}
      setValue={setValue}
      // Sent as typed: a password or a name may begin or end with a blank on purpose.
      onEnter={() => answerAndClose(value)}
      onEscape={cancelAndClose}
      names={kind === 'player' ? names : undefined}
    />
  );
}

function CoordinatesPrompt({ data }: { data: unknown }) {
  // A move planned on a map answers at once; otherwise X, then Y.
  const { planned, cancelAndClose } = useCoordinatesAnswer();
  const { answerAndClose } = useDialogActions();
  const [x, setX] = useState<string | null>(null);
  const [value, setValue] = useState('');
  if (planned) return null;
  const onEnter = () => {
    if (x === null) {
      setX(value.trim());
      setValue('');
      return;
    }
    answerAndClose(x, value.trim());
  };
  return (
    <PromptLines
      question={promptQuestion(data)}
      label={x === null ? 'X: ' : 'Y: '}
      value={value}
      setValue={setValue}
      onEnter={onEnter}
      onEscape={cancelAndClose}
      step={x === null ? 'x' : 'y'}
    />
  );
}
