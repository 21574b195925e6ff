import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';

const selectBanners = (s: ClientState) => s.deeds.banners;

/** An order's pennant in its banner colour, or nothing when the order has none. */
export function OrderBanner({ tag }: { tag: string }) {
  const banners = useSelector(selectBanners);
  const colour = Object.prototype.hasOwnProperty.call(banners, tag) ? banners[tag] : undefined;
  if (typeof colour !== 'string' || !/^#[0-9a-fA-F]{6}$/.test(colour)) return null;
  return (
    <span className="order-banner" title={`[${tag}]'s banner`} aria-hidden="true" style={{ marginLeft: 5, position: 'relative', top: 1, display: 'inline-block', lineHeight: 0 }}>
      <svg width="7" height="10" viewBox="0 0 7 10">
        <path d="M0.5 0.5 H6.5 V7.5 L3.5 9.5 L0.5 7.5 Z" fill={colour} stroke="rgba(0,0,0,0.3)" strokeWidth="1" />
      </svg>
    </span>
  );
}
