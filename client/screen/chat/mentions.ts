import { useEffect } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import { mentionsSeen, type ClientState } from '../../state/index.ts';

const selectUnread = (s: ClientState) => s.chat.mentionsUnread;

/** While a chat view is on screen and the page is visible, its mentions count as seen. */
export function useMentionsSeen(): void {
  const unread = useSelector(selectUnread);
  const dispatch = useDispatch();
  useEffect(() => {
    const seen = () => {
      if (document.visibilityState !== 'hidden' && unread > 0) dispatch(mentionsSeen());
    };
    seen();
    document.addEventListener('visibilitychange', seen);
    return () => document.removeEventListener('visibilitychange', seen);
  }, [unread, dispatch]);
}
