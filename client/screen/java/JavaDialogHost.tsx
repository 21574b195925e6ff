import { useEffect, useId, useRef, useState, type KeyboardEvent } from 'react';
import { useSelector } from 'react-redux';
import { DialogHost, dialogKey } from '../dialogs/DialogHost.tsx';
import {
  NO_ENTRY,
  getCurrent,
  getEncounter,
  getMfaSetupUri,
  getRiddle,
  getSmoke,
  listLines,
  questionText,
  scoreboardData,
} from '../dialogs/store-readers.ts';
import { isGameRunning, typedEncounterEnd, useStillBefore } from '../../realm/index.ts';
import { useCoordinatesAnswer, useDialogActions, usePlayerNames } from '../dialogs/use-dialog.ts';
import { WindowFrame } from './WindowFrame.tsx';
import { ACCOUNT_NAME_QUESTION } from '../../accounts/index.ts';
import { pageStore, useAccountNameAnswer } from '../../accounts/views.ts';
import { useSavedNameList } from './saved-name-list.tsx';

function onEnter(action: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== 'Enter') return;
    event.preventDefault();
    action();
  };
}

function useFocus<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  useEffect(() => {
    ref.current?.focus();
  }, []);
  return ref;
}

function QuestionWindow({ kind, question }: { kind: 'string' | 'password'; question: unknown }) {
  const { answerAndClose, cancelAndClose } = useDialogActions();
  const [value, setValue] = useState('');
  const field = useFocus<HTMLInputElement>();
  const send = () => answerAndClose(value);
  const asked = useId();
  return (
    <WindowFrame title="" label={questionText(question)} onClose={cancelAndClose}>
      <div className="tj-question" id={asked}>{questionText(question)}</div>
      <input
        ref={field}
        aria-labelledby={asked}
        className="tj-field"
        size={16}
        type={kind === 'password' ? 'password' : 'text'}
        value={value}
        onChange={(e) => setValue(e.target.value)}
        onKeyDown={onEnter(send)}
        autoComplete="off"
      />
      <OkCancel onOk={send} onCancel={cancelAndClose} />
    </WindowFrame>
  );
}

/** The account-name question with the saved names as the field's suggestions. */
export function AccountNameWindow({ question, store = pageStore() }: { question: string; store?: ReturnType<typeof pageStore> }) {
  const { names, value, setValue, send, cancelAndClose } = useAccountNameAnswer(store);
  const field = useFocus<HTMLInputElement>();
  const suggestions = useSavedNameList(names, value, setValue);
  return (
    <WindowFrame title="" label={question} onClose={cancelAndClose}>
      <div className="tj-question">{question}</div>
      <div className="tj-suggest">
        <input
          ref={field}
          className="tj-field"
          size={16}
          value={value}
          onChange={(e) => setValue(e.target.value)}
          onKeyDown={(e) => suggestions.onKey(e) || onEnter(send)(e)}
          autoComplete="off"
          aria-label={question}
          {...suggestions.fieldProps}
        />
        {suggestions.list}
      </div>
      <OkCancel onOk={send} onCancel={cancelAndClose} />
    </WindowFrame>
  );
}

function CoordinatesWindow({ question }: { question: unknown }) {
  const { planned, x, setX, y, setY, field, send, cancelAndClose } = useCoordinatesAnswer();
  useEffect(() => {
    if (!planned) field.current?.focus();
  }, [planned, field]);
  if (planned) return null;
  return (
    <WindowFrame title="" label={questionText(question)} onClose={cancelAndClose}>
      <div className="tj-question">{questionText(question)}</div>
      <label className="tj-coord">
        X Coordinate:
        <input ref={field} className="tj-field" size={15} value={x} onChange={(e) => setX(e.target.value)} onKeyDown={onEnter(send)} />
      </label>
      <label className="tj-coord">
        Y Coordinate:
        <input className="tj-field" size={15} value={y} onChange={(e) => setY(e.target.value)} onKeyDown={onEnter(send)} />
      </label>
      <OkCancel onOk={send} onCancel={cancelAndClose} />
    </WindowFrame>
  );
}

function PlayerWindow({ question }: { question: unknown }) {
  const { answerAndClose, cancelAndClose } = useDialogActions();
  const names = usePlayerNames();
  const [chosen, setChosen] = useState<string | null>(null);
  const selected = chosen !== null && names.includes(chosen) ? chosen : (names[0] ?? '');
  const list = useFocus<HTMLSelectElement>();
  return (
    <WindowFrame title="" onClose={cancelAndClose}>
      <div className="tj-question">{questionText(question)}</div>
      <select ref={list} className="tj-select" size={Math.min(8, Math.max(4, names.length))} value={selected} onChange={(e) => setChosen(e.target.value)}>
        {names.map((name) => (
          <option key={name} value={name}>
            {name}
          </option>
        ))}
      </select>
      <OkCancel onOk={() => answerAndClose(selected)} onCancel={cancelAndClose} />
    </WindowFrame>
  );
}

function OkCancel({ onOk, onCancel }: { onOk: () => void; onCancel: () => void }) {
  return (
    <div className="tj-window-buttons">
      <button type="button" className="tj-wbtn" onClick={onOk}>
        OK
      </button>
      <button type="button" className="tj-wbtn" onClick={onCancel}>
        Cancel
      </button>
    </div>
  );
}

function OkButton({ onClick }: { onClick: () => void }) {
  const ok = useFocus<HTMLButtonElement>();
  return (
    <button ref={ok} type="button" className="tj-wbtn" onClick={onClick}>
      OK
    </button>
  );
}

function ErrorWindow({ message }: { message: unknown }) {
  const { close } = useDialogActions();
  return (
    <WindowFrame title="Error" onClose={close}>
      {listLines(message).map((line, i) => (
        <div key={i} className="tj-centred">
          {line}
        </div>
      ))}
      <div className="tj-window-buttons">
        <OkButton onClick={close} />
      </div>
    </WindowFrame>
  );
}

function ExamineWindow({ data }: { data: unknown }) {
  const { close } = useDialogActions();
  const lines = listLines(data);
  const title = (lines[0] ?? '').trim();
  return (
    <WindowFrame title={title} onClose={close} width={440}>
      <div className="tj-area tj-examine" tabIndex={0}>
        {lines.map((line, i) => (
          <div key={i} className="tj-area-line">
            {line.replace(/\s+$/, '') || '\u00a0'}
          </div>
        ))}
      </div>
      <div className="tj-window-buttons">
        <OkButton onClick={close} />
      </div>
    </WindowFrame>
  );
}

function ScoreboardWindow({ data }: { data: unknown }) {
  const { close, services } = useDialogActions();
  const { records, start } = scoreboardData(data);
  const atEnd = records.some((r) => r.includes(NO_ENTRY));
  const shown = records.filter((r) => !r.includes(NO_ENTRY));
  const done = () => {
    services.scoreboard.clear();
    close();
  };
  return (
    <WindowFrame title="Scoreboard" onClose={done} width={720}>
      <div className="tj-area tj-scoreboard" tabIndex={0}>
        {shown.map((record, i) => (
          <div key={i} className="tj-area-line">
            {record || '\u00a0'}
          </div>
        ))}
      </div>
      <div className="tj-window-buttons">
        <button type="button" className="tj-wbtn" disabled={atEnd} onClick={() => services.scoreboard.next()}>
          Next
        </button>
        <button type="button" className="tj-wbtn" disabled={start === 0} onClick={() => services.scoreboard.prev()}>
          Prev
        </button>
        <button type="button" className="tj-wbtn" onClick={done}>
          OK
        </button>
      </div>
    </WindowFrame>
  );
}

/** The java style's dialogs as applet windows; every other kind in the modal look. */
export function JavaDialogHost() {
  const dialog = useSelector(getCurrent);
  const setupUri = useSelector(getMfaSetupUri);
  const riddle = useSelector(getRiddle);
  const smoke = useSelector(getSmoke);
  const encounter = useSelector(getEncounter);
  const encounterLive = useStillBefore(typedEncounterEnd(encounter));
  if (!dialog) return <DialogHost />;
  const key = dialogKey(dialog);
  switch (dialog.type) {
    case 'string':
      if (questionText(dialog.data) === ACCOUNT_NAME_QUESTION) return <AccountNameWindow key={key} question={ACCOUNT_NAME_QUESTION} />;
      // A running riddle or contest, or a typed encounter within its time, answers the question
      // in its own way through the modal host. A button encounter answers with the buttons, and
      // an encounter past its time answers nothing: the plain window asks then.
      if (isGameRunning(riddle) || isGameRunning(smoke) || encounterLive) break;
      return <QuestionWindow key={key} kind="string" question={dialog.data} />;
    case 'password':
      if (setupUri) break;
      return <QuestionWindow key={key} kind="password" question={dialog.data} />;
    case 'coordinates':
      return <CoordinatesWindow key={key} question={dialog.data} />;
    case 'player':
      return <PlayerWindow key={key} question={dialog.data} />;
    case 'error':
      return <ErrorWindow key={key} message={dialog.data} />;
    case 'examine':
      return <ExamineWindow key={key} data={dialog.data} />;
    case 'scoreboard':
      return <ScoreboardWindow key={key} data={dialog.data} />;
    default:
      break;
  }
  return <DialogHost />;
}
