import { useCallback, useMemo, useRef, useState, type KeyboardEvent, type RefObject } from 'react';
import { useDispatch, useSelector, useStore } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { useServices } from '../kit/services.tsx';
import { completeName } from './names.ts';
import { sendChatLine } from './send-line.ts';
import './chat.css';

const selectPlayers = (s: ClientState) => s.players;
const selectOwnName = (s: ClientState) => s.character.name;

export interface ChatField {
  text: string;
  setText(text: string): void;
  names: readonly string[];
  /** Puts a suggested name in and keeps the focus in the field. */
  apply(name: string): void;
  /** Tab takes the first suggestion; returns whether the key was used. */
  completeOnTab(e: KeyboardEvent<HTMLInputElement>): boolean;
  send(): void;
  input: RefObject<HTMLInputElement>;
}

/** The typed text with its name suggestions; the text lives and dies with the view. */
export function useChatField(): ChatField {
  const [text, setText] = useState('');
  const input = useRef<HTMLInputElement>(null);
  const players = useSelector(selectPlayers);
  const ownName = useSelector(selectOwnName);
  const store = useStore<ClientState>();
  const dispatch = useDispatch();
  const { sendChat } = useServices();
  // Chat records are read when the text changes, not subscribed: new lines must not redraw the field.
  const completion = useMemo(
    () => (text === '' ? null : completeName(text, players, store.getState().chat.messages, typeof ownName === 'string' ? ownName : undefined)),
    [text, players, ownName, store],
  );
  const names = completion?.names ?? [];
  const apply = useCallback(
    (name: string) => {
      if (!completion) return;
      setText(completion.apply(name));
      input.current?.focus();
    },
    [completion],
  );
  const completeOnTab = (e: KeyboardEvent<HTMLInputElement>) => {
    if (e.key !== 'Tab' || names.length === 0) return false;
    e.preventDefault();
    apply(names[0]);
    return true;
  };
  const send = () => {
    if (text.trim() === '') return;
    sendChatLine(text, { sendChat, dispatch });
    setText('');
  };
  return { text, setText, names, apply, completeOnTab, send, input };
}

/** The offered names as small round buttons over the field. */
export function NameSuggestions({ field, look }: { field: ChatField; look: 'modern' | 'legacy' | 'java' }) {
  if (field.names.length === 0) return null;
  return (
    <div className={`name-suggestions name-suggestions-${look}`} role="group" aria-label="Names">
      {field.names.map((name) => (
        <button
          key={name}
          type="button"
          className="name-suggestion"
          // Pressing must not take the focus from the field: the player goes on typing.
          onMouseDown={(e) => e.preventDefault()}
          onClick={() => field.apply(name)}
        >
          {name}
        </button>
      ))}
      <span className="name-suggestions-hint">Tab</span>
    </div>
  );
}
