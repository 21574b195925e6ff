import { useSelector } from 'react-redux';
import type { ClientState } from '../../state/index.ts';
import { accentedPlaceName, mapRegionOf, placeOf, type RegionNumber } from './places.ts';

export interface MapPosition {
  readonly known: boolean;
  readonly x: number;
  readonly y: number;
  readonly region: RegionNumber;
  /** The place shown as "You are in": the realm's name for it, else the map's rule. */
  readonly place: string;
}

const selectX = (s: ClientState) => s.character.x;
const selectY = (s: ClientState) => s.character.y;
const selectLocation = (s: ClientState) => s.character.location;
const selectRealm = (s: ClientState) => s.character.realm;

const asNumber = (v: unknown) => (typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN);

export function positionOf(character: { x?: unknown; y?: unknown; location?: unknown; realm?: unknown }): MapPosition {
  const x = asNumber(character.x);
  const y = asNumber(character.y);
  const known = character.x !== undefined && Number.isFinite(x) && Number.isFinite(y);
  const region = mapRegionOf(character.realm, character.location);
  const location = typeof character.location === 'string' ? character.location.trim() : '';
  const place = location !== '' ? location : known ? placeOf(region, x, y) : '';
  return { known, x: known ? x : 0, y: known ? y : 0, region, place: accentedPlaceName(place) };
}

export function useMapPosition(): MapPosition {
  const x = useSelector(selectX);
  const y = useSelector(selectY);
  const location = useSelector(selectLocation);
  const realm = useSelector(selectRealm);
  return positionOf({ x, y, location, realm });
}
