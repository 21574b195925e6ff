import '../corner-button.css';
import { useDispatch } from 'react-redux';
import { ActionType } from '../../state/index.ts';

export const DEEDS_LABEL = 'Deeds and titles';

export function DeedsButton({ className }: { className?: string }) {
  const dispatch = useDispatch();
  return (
    <button
      type="button"
      className={className ?? 'corner-button'}
      aria-label={DEEDS_LABEL}
      title={DEEDS_LABEL}
      onClick={() => dispatch({ type: ActionType.DEEDS_OPEN })}
    >
      🏅
    </button>
  );
}
