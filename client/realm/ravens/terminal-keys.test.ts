import { describe, expect, it } from 'vitest';
import { initialRavens } from '../../state/slices/ravens.ts';
import { openingView, terminalEnter, terminalEscape, type TerminalMode } from './terminal-keys.ts';

const ravens = {
  ...initialRavens,
  caps: { delete: true, sent: true },
  list: [
    { id: 1, time: 0, isNew: true, from: 'Gimrek', text: 'Hi' },
    { id: 2, time: 0, isNew: false, from: 'The Warden of Bree', text: 'Road' },
  ],
  sent: [{ id: 9, time: 0, to: 'Elwing', text: 'Yo', readAt: 0 }],
};
const noCaps = { ...ravens, caps: { delete: false, sent: false } };
const view = (mode: TerminalMode) => ({ mode, status: '', help: false });
const list = view({ kind: 'list' });

describe('terminal ravens keys', () => {
  it.each([
    ['Gimrek', { kind: 'text', name: 'Gimrek' }],
    ['', { kind: 'list' }],
    [' ', { kind: 'to' }],
  ])('opens for %j', (to, mode) => {
    expect(openingView(to).mode).toEqual(mode);
  });

  it.each([
    // mode, typed, data, expected mode, status, effects
    ['to', view({ kind: 'to' }), '  ', ravens, { kind: 'to' }, 'Whom shall the raven fly to? (Esc to stop)', []],
    ['to', view({ kind: 'to' }), 'Bob Smith', ravens, { kind: 'text', name: 'Bob' }, '', []],
    ['text', view({ kind: 'text', name: 'Bob' }), '  ', ravens, { kind: 'text', name: 'Bob' }, 'Write a few words first (Esc to stop).', []],
    ['text', view({ kind: 'text', name: 'Bob' }), 'Hello\n there', ravens, { kind: 'list' }, '', [{ kind: 'send', to: 'Bob', text: 'Hello there' }]],
    ['list', list, '3', ravens, { kind: 'list' }, 'No raven 3 here.', []],
    ['list', list, '2', ravens, { kind: 'read', index: 1 }, '', []],
    ['read world', view({ kind: 'read', index: 1 }), 'r', ravens, { kind: 'read', index: 1 }, 'That raven came from the world: there is no one to answer.', []],
    ['read', view({ kind: 'read', index: 0 }), 'r', ravens, { kind: 'text', name: 'Gimrek' }, '', []],
    ['list', list, 'r', ravens, { kind: 'list' }, 'Reply to which? (r and its number)', []],
    ['list', list, 'p 2', ravens, { kind: 'list' }, 'Put away.', [{ kind: 'putAway', id: 2, sent: false }]],
    ['list no caps', list, 'p 2', noCaps, { kind: 'list' }, 'This realm cannot put ravens away.', []],
    ['list', list, 'pr', ravens, { kind: 'list' }, 'The read ravens are put away.', [{ kind: 'clear' }]],
    ['list no caps', list, 'pr', noCaps, { kind: 'list' }, 'Only read ravens in the inbox can be put away.', []],
    ['list', list, 's', ravens, { kind: 'list' }, '', [{ kind: 'tab', tab: 'sent' }]],
    ['list no caps', list, 's', noCaps, { kind: 'list' }, 'This realm does not keep the ravens you sent.', []],
    ['list', list, 'N Bob', ravens, { kind: 'text', name: 'Bob' }, '', []],
    ['list', list, 'n', ravens, { kind: 'to' }, '', []],
    ['list', list, 'q', ravens, { kind: 'list' }, '', [{ kind: 'close' }]],
    ['list', list, 'fly', ravens, { kind: 'list' }, 'Unknown: fly (? for the keys)', []],
    ['sent tab', list, 'p 1', { ...ravens, tab: 'sent' as const }, { kind: 'list' }, 'Taken off the Sent list.', [{ kind: 'putAway', id: 9, sent: true }]],
    ['sent tab', view({ kind: 'read', index: 0 }), 'r', { ...ravens, tab: 'sent' as const }, { kind: 'text', name: 'Elwing' }, '', []],
  ] as const)('Enter in %s on %j', (_, from, typed, data, mode, status, effects) => {
    const step = terminalEnter(from, typed, data);
    expect(step.view.mode).toEqual(mode);
    expect(step.view.status).toBe(status);
    expect(step.effects).toEqual(effects);
  });

  it('toggles the help', () => {
    expect(terminalEnter(list, '?', ravens).view.help).toBe(true);
  });

  it.each([
    [{ kind: 'list' } as const, [{ kind: 'close' }]],
    [{ kind: 'read', index: 0 } as const, []],
    [{ kind: 'to' } as const, []],
    [{ kind: 'text', name: 'Bob' } as const, []],
  ])('Escape in %j', (mode, effects) => {
    const step = terminalEscape(view(mode));
    expect(step.effects).toEqual(effects);
    if (mode.kind !== 'list') expect(step.view.mode).toEqual({ kind: 'list' });
  });
});
