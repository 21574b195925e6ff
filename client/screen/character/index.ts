export { HeroBody, type PlaceNamer } from './HeroPanel.tsx';
export { TreasureBody } from './TreasurePanel.tsx';
export { LegacyStats } from './LegacyStats.tsx';
export { JavaStatus } from './JavaStatus.tsx';
export { StatBar } from './StatBar.tsx';
export * from './numbers.ts';
