// The realm's packet tables. Kept free of build-time configuration so that the reader (and the
// benchmark that drives it outside a page) can load without a site.

/** Server-to-client packet type numbers. */
export const ServerPacket = Object.freeze({
  HANDSHAKE_PACKET: 2,
  CLOSE_CONNECTION_PACKET: 3,
  PING_PACKET: 4,
  ADD_PLAYER_PACKET: 5,
  REMOVE_PLAYER_PACKET: 6,
  SHUTDOWN_PACKET: 7,
  ERROR_PACKET: 8,
  CLEAR_PACKET: 10,
  WRITE_LINE_PACKET: 11,
  BUTTONS_PACKET: 20,
  FULL_BUTTONS_PACKET: 21,
  STRING_DIALOG_PACKET: 22,
  COORDINATES_DIALOG_PACKET: 23,
  PLAYER_DIALOG_PACKET: 24,
  PASSWORD_DIALOG_PACKET: 25,
  SCOREBOARD_DIALOG_PACKET: 26,
  DIALOG_PACKET: 27,
  CHAT_PACKET: 30,
  ACTIVATE_CHAT_PACKET: 31,
  DEACTIVATE_CHAT_PACKET: 32,
  PLAYER_INFO_PACKET: 33,
  CONNECTION_DETAIL_PACKET: 34,
  OPEN_EXAMINE_PACKET: 35,
  NAME_PACKET: 40,
  LOCATION_PACKET: 41,
  ENERGY_PACKET: 42,
  STRENGTH_PACKET: 43,
  SPEED_PACKET: 44,
  SHIELD_PACKET: 45,
  SWORD_PACKET: 46,
  QUICKSILVER_PACKET: 47,
  MANA_PACKET: 48,
  LEVEL_PACKET: 49,
  GOLD_PACKET: 50,
  GEMS_PACKET: 51,
  CLOAK_PACKET: 52,
  BLESSING_PACKET: 53,
  CROWN_PACKET: 54,
  PALANTIR_PACKET: 55,
  RING_PACKET: 56,
  VIRGIN_PACKET: 57,
  TIMED_PING_PACKET: 58,
  AMULETS_PACKET: 59,
  CHARMS_PACKET: 60,
  TOKENS_PACKET: 61,
  STAFF_PACKET: 62,
  EXP_PACKET: 63,
  POISON_PACKET: 74,
  SIN_PACKET: 75,
  QUEST_PACKET: 76,
} as const);

export type ServerPacketName = keyof typeof ServerPacket;
export type ServerPacketType = (typeof ServerPacket)[ServerPacketName];

/** Client-to-server packet codes: the digit and its NUL, ready to write. */
export const ClientPacket = Object.freeze({
  C_RESPONSE_PACKET: '1\0',
  C_CANCEL_PACKET: '2\0',
  C_PING_PACKET: '3\0',
  C_CHAT_PACKET: '4\0',
  C_EXAMINE_PACKET: '5\0',
  C_ERROR_PACKET: '6\0',
  C_SCOREBOARD_PACKET: '7\0',
  C_PONG_PACKET: '8\0',
  C_PING_REQUEST_PACKET: '9\0',
} as const);

export type ClientPacketName = keyof typeof ClientPacket;

/**
 * The item packets: one argument, stored as received under this field of the character.
 */
export const ITEM_FIELDS: Readonly<Record<number, string>> = Object.freeze({
  [ServerPacket.SHIELD_PACKET]: 'shield',
  [ServerPacket.SWORD_PACKET]: 'sword',
  [ServerPacket.QUICKSILVER_PACKET]: 'quicksilver',
  [ServerPacket.LEVEL_PACKET]: 'level',
  [ServerPacket.GOLD_PACKET]: 'gold',
  [ServerPacket.GEMS_PACKET]: 'gems',
  [ServerPacket.CLOAK_PACKET]: 'cloak',
  [ServerPacket.BLESSING_PACKET]: 'blessing',
  [ServerPacket.CROWN_PACKET]: 'crown',
  [ServerPacket.PALANTIR_PACKET]: 'palantir',
  [ServerPacket.RING_PACKET]: 'ring',
  [ServerPacket.VIRGIN_PACKET]: 'virgin',
  [ServerPacket.AMULETS_PACKET]: 'amulets',
  [ServerPacket.CHARMS_PACKET]: 'charms',
  [ServerPacket.TOKENS_PACKET]: 'tokens',
  [ServerPacket.STAFF_PACKET]: 'staff',
  [ServerPacket.EXP_PACKET]: 'exp',
  [ServerPacket.POISON_PACKET]: 'poison',
  [ServerPacket.SIN_PACKET]: 'sin',
  [ServerPacket.QUEST_PACKET]: 'questLine',
});

const P = ServerPacket;

/** Argument lines after the type line, for every type whose count does not depend on the data. */
export const FIXED_ARG_COUNTS: Readonly<Record<number, number>> = Object.freeze({
  [P.HANDSHAKE_PACKET]: 0,
  [P.CLOSE_CONNECTION_PACKET]: 0,
  [P.PING_PACKET]: 0,
  [P.ADD_PLAYER_PACKET]: 2,
  [P.REMOVE_PLAYER_PACKET]: 1,
  [P.SHUTDOWN_PACKET]: 0,
  [P.ERROR_PACKET]: 1,
  [P.CLEAR_PACKET]: 0,
  [P.WRITE_LINE_PACKET]: 1,
  [P.BUTTONS_PACKET]: 8,
  [P.FULL_BUTTONS_PACKET]: 8,
  [P.STRING_DIALOG_PACKET]: 1,
  [P.COORDINATES_DIALOG_PACKET]: 1,
  [P.PLAYER_DIALOG_PACKET]: 1,
  [P.PASSWORD_DIALOG_PACKET]: 1,
  [P.DIALOG_PACKET]: 1,
  [P.CHAT_PACKET]: 1,
  [P.ACTIVATE_CHAT_PACKET]: 0,
  [P.DEACTIVATE_CHAT_PACKET]: 0,
  [P.PLAYER_INFO_PACKET]: 43,
  [P.CONNECTION_DETAIL_PACKET]: 13,
  [P.NAME_PACKET]: 1,
  [P.LOCATION_PACKET]: 3,
  [P.ENERGY_PACKET]: 3,
  [P.STRENGTH_PACKET]: 2,
  [P.SPEED_PACKET]: 2,
  [P.MANA_PACKET]: 2,
  [P.TIMED_PING_PACKET]: 0,
});
