import { useEffect, useRef, useState } from 'react';
import { useDispatch } from 'react-redux';
import { ActionType } from '../../state/index.ts';
import { useServices } from '../kit/services.tsx';
import { requestDuel, requestReport } from './tables.ts';
import './chat.css';

/** The "⋯" menu beside a player: plain elements, as everything drawn inside a screen. */
export function PlayerMenu({ name }: { name: string }) {
  const [open, setOpen] = useState(false);
  const box = useRef<HTMLSpanElement>(null);
  const { sendExamine, sendChat } = useServices();
  const dispatch = useDispatch();
  useEffect(() => {
    if (!open) return;
    const away = (e: Event) => {
      if (box.current && !box.current.contains(e.target as Node)) setOpen(false);
    };
    const key = (e: KeyboardEvent) => {
      if (e.key === 'Escape') setOpen(false);
    };
    document.addEventListener('mousedown', away);
    document.addEventListener('keydown', key);
    return () => {
      document.removeEventListener('mousedown', away);
      document.removeEventListener('keydown', key);
    };
  }, [open]);
  const act = (run: () => void) => () => {
    setOpen(false);
    run();
  };
  return (
    <span className="player-menu" ref={box}>
      <button type="button" className="player-menu-button" aria-label={`Options for ${name}`} aria-haspopup="menu" aria-expanded={open} onClick={() => setOpen((o) => !o)}>
        ⋯
      </button>
      {open && (
        <span className="player-menu-list" role="menu">
          <button type="button" role="menuitem" onClick={act(() => sendExamine(name))}>
            Examine
          </button>
          <button type="button" role="menuitem" onClick={act(() => dispatch({ type: ActionType.RAVENS_OPEN, to: name }))}>
            Send a raven…
          </button>
          <button type="button" role="menuitem" onClick={act(() => requestDuel(name))}>
            Challenge to a duel…
          </button>
          <button type="button" role="menuitem" onClick={act(() => requestReport(name))}>
            Report…
          </button>
          <button type="button" role="menuitem" className="player-menu-danger" onClick={act(() => sendChat(`/ignore ${name}`))}>
            Block
          </button>
        </span>
      )}
    </span>
  );
}
