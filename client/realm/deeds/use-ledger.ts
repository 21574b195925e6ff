// What every view of the ledger does: read it when it opens, give up after 8 s, and send title
// commands that re-read it.
import { useCallback, useEffect, useRef } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { ActionType, type ClientState } from '../../state/index.ts';
import { useServices } from '../../screen/kit/services.tsx';
import { LEDGER_TIMEOUT_MS, requestDeeds, wearTitle } from './deeds.ts';

const selectOpen = (s: ClientState) => s.deeds.open;
const selectLoaded = (s: ClientState) => s.deeds.loaded;

/**
 * Reads the ledger whenever the view sees it open, and starts the time-out; an answer, the
 * close and the view going away each cancel it. Returns the ledger's commands.
 */
export function useLedger() {
  const open = useSelector(selectOpen);
  const loaded = useSelector(selectLoaded);
  const dispatch = useDispatch();
  const { sendChat } = useServices();
  const rereads = useRef(new Set<() => void>());
  const timeout = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  useEffect(() => {
    if (!open) return;
    requestDeeds(sendChat);
    const timer = setTimeout(() => dispatch({ type: ActionType.DEEDS_TIMEOUT }), LEDGER_TIMEOUT_MS);
    timeout.current = timer;
    return () => clearTimeout(timer);
    // Only the opening starts a reading; a new services object is not a new opening.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [open, dispatch]);

  useEffect(() => {
    if (loaded) clearTimeout(timeout.current);
  }, [loaded]);

  useEffect(() => {
    const pending = rereads.current;
    return () => {
      for (const cancel of pending) cancel();
      pending.clear();
    };
  }, []);

  const wear = useCallback(
    (num?: number) => {
      const cancel = wearTitle(sendChat, num);
      rereads.current.add(cancel);
    },
    [sendChat],
  );
  const refresh = useCallback(() => requestDeeds(sendChat), [sendChat]);
  const close = useCallback(() => dispatch({ type: ActionType.DEEDS_CLOSE }), [dispatch]);
  return { open, wear, refresh, close };
}
