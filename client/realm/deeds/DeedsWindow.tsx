// The ledger of deeds as a window, drawn by the late dialog layer (it is built with the kit). Its
// colours come from its own look table, not the kit's theme: the java style's layer has the
// legacy theme but wants the modern window.
import { useSelector } from 'react-redux';
import type { ClientState, DeedCard } from '../../state/index.ts';
import { ModalFrame } from '../../screen/kit/ModalFrame.tsx';
import { PageBlur } from '../../screen/kit/page-blur.ts';
import { MAX_STARS, deedComplete, deedPercent, deedProgressText, deedTiers } from './deeds.ts';
import { useLedger } from './use-ledger.ts';
import './deeds.css';

const selectDeeds = (s: ClientState) => s.deeds;

function Stars({ card }: { card: DeedCard }) {
  const { tier, maxTier } = deedTiers(card);
  const label = `${tier} of ${maxTier} tiers`;
  if (maxTier > MAX_STARS) {
    return (
      <span className="deed-stars" aria-label={label}>
        <span className="deed-star-on">★</span> {tier}/{maxTier}
      </span>
    );
  }
  return (
    <span className="deed-stars" aria-label={label}>
      <span className="deed-star-on">{'★'.repeat(tier)}</span>
      <span className="deed-star-off">{'★'.repeat(maxTier - tier)}</span>
    </span>
  );
}

export function DeedCardView({ card, wearing, onWear }: { card: DeedCard; wearing: string; onWear: (num: number) => void }) {
  const earned = card.tier > 0;
  const worn = wearing !== '' && card.name === wearing;
  const complete = deedComplete(card);
  const classes = ['deed-card'];
  if (worn) classes.push('deed-card-worn');
  else if (earned) classes.push('deed-card-earned');
  if (!earned) classes.push('deed-card-unearned');
  return (
    <li className={classes.join(' ')}>
      <div className="deed-head">
        <span className={`deed-name${earned ? ' deed-name-earned' : ''}`}>{card.name}</span>
        <Stars card={card} />
      </div>
      <div className="deed-track" aria-hidden="true">
        <div className={`deed-fill${complete ? ' deed-fill-complete' : ''}`} style={{ width: `${deedPercent(card)}%` }} />
      </div>
      <div className="deed-foot">
        <span>{deedProgressText(card)}</span>
        {earned &&
          (worn ? (
            <span className="deed-wearing">Wearing</span>
          ) : (
            <button type="button" className="deed-use" onClick={() => onWear(card.num)}>
              Use as title
            </button>
          ))}
      </div>
    </li>
  );
}

function Ledger({ onWear }: { onWear: (num?: number) => void }) {
  const deeds = useSelector(selectDeeds);
  if (!deeds.loaded) return <p className="deeds-faded">Opening the ledger of deeds…</p>;
  if (deeds.note !== '' && deeds.cards.length === 0) return <p>{deeds.note}</p>;
  const { bonus, wearing } = deeds;
  return (
    <>
      <div className="deeds-top">
        <span>
          Your account's bonuses:{' '}
          <span className="deeds-bonus">
            +{bonus.xp}% experience, +{bonus.gold}% gold, +{bonus.gear}% gear
          </span>
        </span>
        <span className="deeds-title">
          Title: <span className="deeds-worn">{wearing !== '' ? wearing : 'none'}</span>
          {wearing !== '' && (
            <button type="button" className="deed-use deeds-remove" onClick={() => onWear()}>
              Remove
            </button>
          )}
        </span>
      </div>
      <ul className="deeds-cards">
        {deeds.cards.map((card, i) => (
          <DeedCardView key={`${card.num}:${i}`} card={card} wearing={wearing} onWear={onWear} />
        ))}
      </ul>
    </>
  );
}

function OpenDeedsWindow({ legacy }: { legacy: boolean }) {
  const { wear, close } = useLedger();
  return (
    <ModalFrame
      isOpen
      onClose={close}
      title={<span className="deeds-heading">🏅 Deeds &amp; titles</span>}
      size="4xl"
      scrollBehavior="inside"
      isCentered
      contentProps={{ className: `modal-frame deeds-window ${legacy ? 'deeds-legacy' : 'deeds-modern'}`, 'data-testid': 'deeds-window' }}
      footer={<span className="deeds-faded deeds-footnote">Deeds belong to your account and help every character.</span>}
    >
      <PageBlur px={3} />
      <Ledger onWear={wear} />
    </ModalFrame>
  );
}

const selectOpen = (s: ClientState) => s.deeds.open;

export function DeedsWindow({ legacy = false }: { legacy?: boolean }) {
  const open = useSelector(selectOpen);
  return open ? <OpenDeedsWindow legacy={legacy} /> : null;
}
