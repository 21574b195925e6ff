import { useCallback, useMemo } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { clear, getPlayersOnce, type ClientState } from './store-readers.ts';
import { useServices } from '../services.tsx';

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
