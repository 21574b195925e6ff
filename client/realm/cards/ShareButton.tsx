import { useServices } from '../../screen/kit/services.tsx';

export const SHARE_TIP = "Share this to the forums' Tales of the Realm";
export const SHARED_TIP = 'Shared to the forums';

/** Sends "/share" to the realm and marks the card shared in the story. */
export function useShareCard(): (id: number) => void {
  const { sendChat, shareCard } = useServices();
  return (id: number) => {
    sendChat('/share');
    shareCard?.(id);
  };
}

/** The card's offer to share it: once pressed it stays "Shared" and can no longer be pressed. */
export function ShareButton({ id, shared, colour }: { id: number; shared: boolean; colour: string }) {
  const share = useShareCard();
  return (
    <button
      type="button"
      className="card-share"
      style={{ color: colour }}
      disabled={shared}
      title={shared ? SHARED_TIP : SHARE_TIP}
      aria-label={shared ? `Shared: ${SHARED_TIP}` : `Share: ${SHARE_TIP}`}
      onClick={() => share(id)}
    >
      {shared ? 'Shared' : 'Share'}
    </button>
  );
}
