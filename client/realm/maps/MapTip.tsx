// The map's tooltip. It holds its own state so that following the pointer redraws only this
// box: the map beside it, with its thousand signposts, stays as it was drawn.
import { forwardRef, useImperativeHandle, useState } from 'react';

export interface Tip {
  /** The pointer, in the map's own units (0..size). */
  px: number;
  py: number;
  lines: string[];
  sign?: string;
}

export interface MapTipHandle {
  show(tip: Tip | null): void;
}

/** Where the box stands: beside the pointer, on the side of the map with more room. */
export function tipPlacement(tip: Tip, size: number) {
  const pct = (v: number) => `${(v / size) * 100}%`;
  const leftHalf = tip.px < size / 2;
  const topHalf = tip.py < size / 2;
  return {
    left: leftHalf ? pct(tip.px + 12) : undefined,
    right: leftHalf ? undefined : pct(size - tip.px + 12),
    top: topHalf ? pct(tip.py + 12) : undefined,
    bottom: topHalf ? undefined : pct(size - tip.py + 12),
    maxWidth: pct((leftHalf ? size - tip.px - 12 : tip.px - 12) - 16),
  };
}

export const MapTip = forwardRef<MapTipHandle, { size: number }>(function MapTip({ size }, ref) {
  const [tip, setTip] = useState<Tip | null>(null);
  useImperativeHandle(ref, () => ({ show: setTip }), []);
  if (!tip) return null;
  // Lines keep their places (keyed by position), so a move changes text, not elements.
  return (
    <div className="map-tip" style={tipPlacement(tip, size)} role="tooltip">
      {tip.lines.map((l, i) => (
        <div key={i}>{l}</div>
      ))}
      {tip.sign && <div className="map-tip-sign">{tip.sign}</div>}
    </div>
  );
});
