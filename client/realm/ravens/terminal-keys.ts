// The terminal ravens view's keys: what Enter and Escape do in each mode. Pure: the view applies
// the effects it returns with the ravens commands.
import type { RavensState } from '../../state/index.ts';
import { cleanRavenText, firstWord, isAnswerableName, parseRavenCommand } from './format.ts';

export type TerminalMode = { kind: 'list' } | { kind: 'read'; index: number } | { kind: 'to' } | { kind: 'text'; name: string };

export interface TerminalView {
  mode: TerminalMode;
  status: string;
  help: boolean;
}

export type TerminalEffect =
  | { kind: 'close' }
  | { kind: 'send'; to: string; text: string }
  | { kind: 'putAway'; id: number | string; sent: boolean }
  | { kind: 'clear' }
  | { kind: 'tab'; tab: 'in' | 'sent' };

export interface TerminalStep {
  view: TerminalView;
  effects: TerminalEffect[];
}

const LIST: TerminalMode = { kind: 'list' };

/** The view a fresh opening starts in, from the recipient it was opened for. */
export function openingView(to: string): TerminalView {
  const name = to.trim();
  const mode: TerminalMode = name ? { kind: 'text', name: firstWord(name) } : to !== '' ? { kind: 'to' } : LIST;
  return { mode, status: '', help: false };
}

type Ravens = Pick<RavensState, 'tab' | 'list' | 'sent' | 'caps'>;

export function terminalEnter(view: TerminalView, input: string, ravens: Ravens): TerminalStep {
  const step = (patch: Partial<TerminalView>, effects: TerminalEffect[] = []): TerminalStep => ({ view: { ...view, ...patch }, effects });
  const { mode } = view;
  if (mode.kind === 'to') {
    const name = firstWord(input);
    return name ? step({ mode: { kind: 'text', name }, status: '' }) : step({ status: 'Whom shall the raven fly to? (Esc to stop)' });
  }
  if (mode.kind === 'text') {
    const text = cleanRavenText(input);
    if (!text || !firstWord(mode.name)) return step({ status: 'Write a few words first (Esc to stop).' });
    return step({ mode: LIST, status: '' }, [{ kind: 'send', to: mode.name, text }]);
  }
  const sentTab = ravens.tab === 'sent';
  const items = sentTab ? ravens.sent : ravens.list;
  const command = parseRavenCommand(input);
  const cleared = { ...view, status: '' };
  const with_ = (patch: Partial<TerminalView>, effects: TerminalEffect[] = []): TerminalStep => ({ view: { ...cleared, ...patch }, effects });
  const target = (n: number | undefined) => (n === undefined ? (mode.kind === 'read' ? mode.index : -1) : n - 1);
  switch (command.kind) {
    case 'none':
      return with_({});
    case 'close':
      return with_({}, [{ kind: 'close' }]);
    case 'help':
      return with_({ help: !view.help });
    case 'back':
      return with_({ mode: LIST });
    case 'open':
      if (command.n < 1 || command.n > items.length) return with_({ status: `No raven ${command.n} here.` });
      return with_({ mode: { kind: 'read', index: command.n - 1 } });
    case 'reply': {
      const i = target(command.n);
      if (i < 0 || i >= items.length) return with_({ status: 'Reply to which? (r and its number)' });
      if (sentTab) return with_({ mode: { kind: 'text', name: firstWord(ravens.sent[i].to) } });
      const from = ravens.list[i].from;
      if (!isAnswerableName(from)) return with_({ status: 'That raven came from the world: there is no one to answer.' });
      return with_({ mode: { kind: 'text', name: firstWord(from) } });
    }
    case 'putAway': {
      const i = target(command.n);
      if (i < 0 || i >= items.length) return with_({ status: 'Put away which? (p and its number)' });
      if (!sentTab && !ravens.caps.delete) return with_({ status: 'This realm cannot put ravens away.' });
      return with_({ mode: LIST, status: sentTab ? 'Taken off the Sent list.' : 'Put away.' }, [{ kind: 'putAway', id: items[i].id, sent: sentTab }]);
    }
    case 'putAwayRead':
      if (sentTab || !ravens.caps.delete) return with_({ status: 'Only read ravens in the inbox can be put away.' });
      return with_({ status: 'The read ravens are put away.' }, [{ kind: 'clear' }]);
    case 'tab':
      if (command.tab === 'sent' && !ravens.caps.sent) return with_({ status: 'This realm does not keep the ravens you sent.' });
      return with_({ mode: LIST }, command.tab !== ravens.tab ? [{ kind: 'tab', tab: command.tab }] : []);
    case 'new':
      return with_({ mode: command.name ? { kind: 'text', name: firstWord(command.name) } : { kind: 'to' } });
    default:
      return with_({ status: `Unknown: ${command.text} (? for the keys)` });
  }
}

/** Escape: from the list it closes the view; from anywhere else it goes back to the list. */
export function terminalEscape(view: TerminalView): TerminalStep {
  if (view.mode.kind === 'list') return { view, effects: [{ kind: 'close' }] };
  return { view: { ...view, mode: LIST }, effects: [] };
}
