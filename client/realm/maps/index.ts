// Realm maps: the lands under any point, the drawings, and "Walk there". The map panel and its
// pieces are plain SVG for the screens; the full map dialog is built with the kit and imported
// by the dialog layer straight from FullMapDialog.tsx.
export * from './places.ts';
export * from './frame.ts';
export * from './trail.ts';
export * from './walk.ts';
export { FULL_MAP_EVENT, openFullMap } from './open-full-map.ts';
export { MapPanel, MAP_VIEW_KEY } from './MapPanel.tsx';
export { MapView, mapLabel, mapTitle } from './MapView.tsx';
export { positionOf, useMapPosition, type MapPosition } from './position.ts';
