// What the other styles (the terminal ones among them) take from the chat.
export { sendChatLine, cutToBytes, CHAT_BYTES, CHAT_FIELD_LENGTH } from './send-line.ts';
export { completeName, isMention, parseEmote, messageKey, type Completion } from './names.ts';
export { type ChatNode } from './chat-links.ts';
export { loadChatText } from './chat-text-loader.ts';
export { REACTIONS, CLIENT_KINDS, clientKind, classGlyph, channelBadge, ownChannel, playerRows, requestDuel, requestReport } from './tables.ts';
export { ChatText } from './ChatText.tsx';
export { PlayerMenu } from './PlayerMenu.tsx';
export { useChatField, NameSuggestions } from './chat-field.tsx';
export { useMentionsSeen } from './mentions.ts';
export { ModernChatBody, ModernChatLine, ChannelBadge } from './ModernChat.tsx';
export { ModernPlayersBody, LegacyPlayers, JavaList, type BannerSlot } from './Players.tsx';
export { LegacyChat, JavaChat } from './ClassicChats.tsx';
