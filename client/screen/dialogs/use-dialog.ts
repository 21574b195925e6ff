import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { clear, getPlayersOnce, type ClientState } from './store-readers.ts';
import { useServices } from '../kit/services.tsx';

/** Closing, answering and cancelling, as every dialog does them. */
export function useDialogActions() {
  const dispatch = useDispatch();
  const services = useServices();
  const close = useCallback(() => {
    dispatch(clear());
  }, [dispatch]);
  const answerAndClose = useCallback(
    (...answers: string[]) => {
      for (const answer of answers) services.sendAnswer(answer);
      dispatch(clear());
    },
    [dispatch, services],
  );
  const cancelAndClose = useCallback(() => {
    services.sendCancel();
    dispatch(clear());
  }, [dispatch, services]);
  return { close, answerAndClose, cancelAndClose, services };
}

/** The names of the players in the realm, each once, in list order. */
export function usePlayerNames(): string[] {
  const players = useSelector((s: ClientState) => s.players);
  return useMemo(() => getPlayersOnce(players), [players]);
}

/**
 * The coordinates question: answered at once by a move planned on the map, else asked with two
 * fields. Every style draws its own fields; hooks run in the same order either way.
 */
export function useCoordinatesAnswer() {
  const { answerAndClose, cancelAndClose, services } = useDialogActions();
  const [plan] = useState(() => services.takePlannedMove());
  const [x, setX] = useState('');
  const [y, setY] = useState('');
  const field = useRef<HTMLInputElement>(null);
  const answered = useRef(false);
  useEffect(() => {
    if (plan && !answered.current) {
      answered.current = true;
      answerAndClose(String(plan.x), String(plan.y));
    }
  }, [plan, answerAndClose]);
  const send = () => answerAndClose(x, y);
  return { planned: plan != null, x, setX, y, setY, field, send, cancelAndClose };
}
