import { useDispatch, useSelector } from 'react-redux';
import { ravensOpen, type ClientState } from '../../state/index.ts';
import './ravens-button.css';

const selectUnread = (s: ClientState) => s.ravens.unread;
const selectActive = (s: ClientState) => s.chat.active;

export const badgeText = (unread: number) => (unread > 9 ? '9+' : String(unread));

/** The envelope among the corner icons, with the unread count. */
export function RavensButton({ className = '' }: { className?: string }) {
  const unread = useSelector(selectUnread);
  const active = useSelector(selectActive);
  const dispatch = useDispatch();
  const label = !active ? 'Ravens (enter the realm first)' : unread > 0 ? `Ravens: ${unread} unread` : 'Ravens';
  return (
    <button
      type="button"
      className={`ravens-button ${className}`.trim()}
      aria-label={label}
      title={active ? 'Ravens' : 'Enter the realm with a character to use ravens'}
      disabled={!active}
      onClick={() => dispatch(ravensOpen())}
    >
      <span aria-hidden="true">✉️</span>
      {unread > 0 && (
        <span className="ravens-badge" aria-hidden="true">
          {badgeText(unread)}
        </span>
      )}
    </button>
  );
}
