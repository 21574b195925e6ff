// The game link's public surface: the host bridge, the game socket, the packet protocol and the
// game connection with its companions.
export { createHostChannel, NoHostError, HOST_EVENT, type HostChannel, type HostEventHandler } from './host-channel.ts';
export { site, appVersion } from './site.ts';
export {
  installHostBridge,
  hostBridge,
  relayBaseFor,
  BRIDGE_GLOBAL,
  type HostBridge,
  type HostBridgeOptions,
  type BridgeStore,
  type SigninKeyMembers,
  type SigninKeysMembers,
  type KeepPlayingMembers,
  type UpdateMembers,
  type UpdateProgress,
} from './host-bridge.ts';
export { createUpdateMembers, isNewerVersion, UPDATE_NOTICE_PATH } from './update-members.ts';
export { createGameSocket, type GameSocket, type GameSocketOptions, type GameTarget } from './game-socket.ts';
export { Protocol, clientFeatures, hasClientFeature, type RealmId } from './constants.ts';
export { ServerPacket, ClientPacket, ITEM_FIELDS, type ServerPacketName, type ClientPacketName } from './packet-types.ts';
export {
  pacedData,
  nextFrame,
  sliceEnd,
  arrivalText,
  PendingBytes,
  PACE_BUDGET_MS,
  PACE_SLICE_CHARS,
  type Arrival,
  type PacedData,
  type PacedDataOptions,
} from './paced-data.ts';
export { PacketReader, argsNeeded, NOT_YET_KNOWN, UNKNOWN_TYPE, type Packet } from './packet-reader.ts';
export {
  GameConnection,
  sendAnswer,
  routeAnswers,
  type Answer,
  type AnswerRecorder,
  type ConnectionScreen,
  type HandshakeResume,
  type GameConnectionOptions,
} from './game-connection.ts';
export { deviceFingerprint } from './fingerprint.ts';
export { UpdateNotifier, type NotifierBridge, type DialogOpener } from './update-notifier.ts';
export { ScoreboardPager, SCOREBOARD_PAGE_SIZE } from './scoreboard-pager.ts';
export { afterFirstPaint, reportFirstPaint } from './first-paint.ts';
