// The ravens as text, for the terminal styles: a list, a reader and prompts, all by keyboard.
// Plain elements; the terminal screen mounts it above its story while the ravens are open.
import { useEffect, useRef, useState, type KeyboardEvent } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { ravensClose, type ClientState } from '../../state/index.ts';
import { useFocusReturn } from '../../screen/kit/focus-return.ts';
import { useServices } from '../../screen/kit/services.tsx';
import { putAwayRaven, putAwayReadRavens, requestInbox, sendRaven, switchRavensTab, type RavenDeps } from './commands.ts';
import { formatListTime, isAnswerableName, RAVEN_TEXT_LIMIT, ravenListLine, readLabel, TERMINAL_RECIPIENT_LIMIT } from './format.ts';
import { openingView, terminalEnter, terminalEscape, type TerminalEffect, type TerminalView } from './terminal-keys.ts';

const selectRavens = (s: ClientState) => s.ravens;
const selectActive = (s: ClientState) => s.chat.active;

export const TERMINAL_HELP = [
  'number  open that raven      r [n]  reply (sent: send another)',
  'p [n]   put away / remove    pr     put away read ravens',
  'n [name] new raven           s / i  Sent / Inbox',
  'b       back to the list     q / Esc  close',
];

export function TerminalRavensView({ width = 100 }: { width?: number }) {
  const ravens = useSelector(selectRavens);
  const active = useSelector(selectActive);
  const dispatch = useDispatch();
  const { sendChat } = useServices();
  const deps: RavenDeps = { dispatch, sendChat };
  const [view, setView] = useState<TerminalView>(() => openingView(ravens.to));
  const [input, setInput] = useState('');
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    if (!ravens.open) return;
    setView(openingView(ravens.to));
    setInput('');
    // Prepared once per opening.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [ravens.open]);
  const wanted = ravens.open && active;
  useEffect(() => {
    if (wanted) requestInbox(deps);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [wanted]);

  const label = view.mode.kind === 'to' ? 'to' : view.mode.kind === 'text' ? `message ${input.length}/${RAVEN_TEXT_LIMIT}` : 'ravens';
  const labelWord = label.split(' ')[0];
  useFocusReturn(ravens.open);
  useEffect(() => inputRef.current?.focus(), [labelWord, ravens.open]);

  if (!ravens.open) return null;

  const apply = (effects: TerminalEffect[]) => {
    for (const e of effects) {
      if (e.kind === 'close') dispatch(ravensClose());
      else if (e.kind === 'send') sendRaven(deps, e.to, e.text);
      else if (e.kind === 'putAway') putAwayRaven(deps, e.id, e.sent);
      else if (e.kind === 'clear') putAwayReadRavens(deps);
      else switchRavensTab(deps, e.tab, ravens.tab, active);
    }
  };
  const run = (step: { view: TerminalView; effects: TerminalEffect[] }) => {
    setView(step.view);
    apply(step.effects);
  };
  const onKey = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      const typed = input;
      setInput('');
      run(terminalEnter(view, typed, ravens));
    } else if (e.key === 'Escape') {
      e.preventDefault();
      setInput('');
      run(terminalEscape(view));
    }
  };

  const sentTab = ravens.tab === 'sent';
  const items = sentTab ? ravens.sent : ravens.list;
  const link = (text: string, act: () => void, title?: string) => (
    <button type="button" className="term-link" title={title} onClick={act}>
      {text}
    </button>
  );
  const body = () => {
    if (!active) return <div>Enter the realm with a character to read and send ravens.</div>;
    const mode = view.mode;
    if (mode.kind === 'to') return <div>New raven. To whom? (a character name)</div>;
    if (mode.kind === 'text') return <div>{`To ${mode.name}. Your message, Enter to send:`}</div>;
    if (mode.kind === 'read') {
      const r = items[mode.index];
      if (!r) return null;
      const inbox = !sentTab ? ravens.list[mode.index] : undefined;
      const sent = sentTab ? ravens.sent[mode.index] : undefined;
      const read = sent ? readLabel(sent.readAt) : '';
      return (
        <>
          <div>
            <span className="term-bright">{sent ? `To ${sent.to}` : `From ${inbox!.from}`}</span>
            <span className="term-dim">
              {`  ${formatListTime(r.time)}`}
              {inbox?.isNew ? '  (new)' : ''}
              {read ? `  (${read})` : ''}
            </span>
          </div>
          <div className="term-raven-body">{r.text}</div>
          <div>
            {(sent || isAnswerableName(inbox!.from)) && link(`[r] ${sent ? 'send another' : 'reply'}`, () => run(terminalEnter(view, 'r', ravens)))}{' '}
            {(sent || ravens.caps.delete) && link(`[p] ${sent ? 'remove' : 'put away'}`, () => run(terminalEnter(view, 'p', ravens)))}{' '}
            {link('[b] back', () => run(terminalEnter(view, 'b', ravens)))}
          </div>
        </>
      );
    }
    if (!(sentTab ? ravens.sentLoaded : ravens.loaded)) return <div>{sentTab ? 'Looking through the ravens you sent...' : 'The ravens are flying in...'}</div>;
    if (items.length === 0) return <div>{sentTab ? "You haven't sent any ravens yet." : 'No ravens yet.'}</div>;
    return items.map((r, i) => (
      <button
        key={String(r.id)}
        type="button"
        title="Open"
        className={`term-link term-raven-line${!sentTab && (r as { isNew?: boolean }).isNew ? ' term-bright' : ''}`}
        onClick={() => run(terminalEnter(view, String(i + 1), ravens))}
      >
        {ravenListLine(r, i + 1, width, sentTab)}
      </button>
    ));
  };
  const composing = view.mode.kind === 'to' || view.mode.kind === 'text';
  const someRead = ravens.list.some((r) => !r.isNew);
  return (
    <div className="term-letters" onClick={(e) => e.target === e.currentTarget && inputRef.current?.focus()}>
      <div className="term-rule">
        {'-- ravens: '}
        {sentTab ? link('[i]nbox', () => run(terminalEnter(view, 'i', ravens))) : '<inbox>'}
        {ravens.caps.sent && <> {sentTab ? '<sent>' : link('[s]ent', () => run(terminalEnter(view, 's', ravens)))}</>}
        {' --'}
      </div>
      <div className="term-letters-body">{body()}</div>
      {view.help && TERMINAL_HELP.map((line) => <div key={line}>{line}</div>)}
      <div className="term-bright" role="status">
        {view.status || ravens.result}
      </div>
      {active && !composing && (
        <div>
          {link('[n]ew', () => run(terminalEnter(view, 'n', ravens)))}{' '}
          {!sentTab && ravens.caps.delete && someRead && <>{link('[pr] put away read', () => run(terminalEnter(view, 'pr', ravens)))} </>}
          {link('[?] keys', () => run(terminalEnter(view, '?', ravens)))} {link('[q] close', () => dispatch(ravensClose()))}
        </div>
      )}
      {active ? (
        <label className="term-input-line">
          {label}
          {'> '}
          <input
            ref={inputRef}
            className="term-input"
            value={input}
            maxLength={view.mode.kind === 'text' ? RAVEN_TEXT_LIMIT : TERMINAL_RECIPIENT_LIMIT}
            onChange={(e) => setInput(e.target.value)}
            onKeyDown={onKey}
            aria-label={label}
          />
        </label>
      ) : (
        <div>{link('[q] close', () => dispatch(ravensClose()))}</div>
      )}
      <div className="term-dim">Up to 100 ravens a day. Report misuse with /report name reason.</div>
    </div>
  );
}
