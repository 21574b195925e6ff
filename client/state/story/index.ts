// The story log and the readers the screens use to draw the story and its cards.
export {
  createStoryLog,
  storyCardsOn,
  storyEntryOf,
  type StoryLog,
  type StoryLogDeps,
  type StoryLook,
  type StoryAction,
  type StoryStateView,
  type TableWithTalk,
  type ForgeOffer,
  type ForgePhase,
} from './story-log.ts';
export {
  cardEntry,
  cardEntryHead,
  readCardEntry,
  isCardEntry,
  CARD_ENTRY_PREFIX,
  type StoryCard,
  type Chip,
  type ChipTone,
} from './card-record.ts';
export {
  parseCardLine,
  parseChips,
  parsePlayingCards,
  rankName,
  tableResult,
  type CardLine,
  type PlayingCard,
  type TableState,
  type TablePhase,
  type ForgePiece,
  type ResultTone,
} from './card-lines.ts';
export { isKillLine, isTableChatter } from './kill-lines.ts';
export { classifyLine, chooseEmblem, cardEmblem, isNotable, type LineClass } from './classify.ts';
export { cardMonster, cardPerson, whoIsOnCard, pictureKey, pictureKeys } from './people.ts';
export { titleAndBody, cardLines, flattenStory, type TitleAndBody } from './presentation.ts';
