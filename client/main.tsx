// The composition module: creates the page's single instances in order and hands each its
// collaborators. Nothing else in the client creates them.
import 'virtual:icon-font.css';
import { createRoot } from 'react-dom/client';
import { Provider } from 'react-redux';
import {
  GameConnection,
  Protocol,
  ScoreboardPager,
  UpdateNotifier,
  createHostChannel,
  installHostBridge,
  nextFrame,
  relayBaseFor,
  routeAnswers,
  sendAnswer,
  site,
} from './link/index.ts';
import {
  createClientStore,
  createPacketDispatcher,
  createSettingsStore,
  currentPageUrl,
  handshakeResumeFor,
  idleAutoSignIn,
  idleRealmRestart,
  loadSettings,
  startTrayStatusReport,
  storeScreen,
  connectDispatcher,
  type Settings,
} from './state/index.ts';
import { createMentionEffects, createStaffFlag, createStoryRouting, createSwitchRecorder } from './state/lines/index.ts';
import { applyPalette } from './screen/kit/index.ts';
import {
  PlayScreen,
  defaultServices,
  isTestSite,
  lockPortraitWhenInstalled,
  markDevServer,
  settleViewport,
  type ScreenServices,
} from './screen/index.ts';
import { reportFirstPaint } from './first-paint.ts';

// The bridge comes first: it creates the game socket and answers the host's leaving request
// even if anything after it fails. In a plain browser the page is served by the game's site
// itself, so its relay is on the page's own origin.
const inBrowser = !createHostChannel(window).available && /^https?:$/.test(window.location.protocol);
const bridge = installHostBridge(inBrowser ? { relayBase: () => relayBaseFor(window.location.origin) } : {});

// The first frame is already in the default palette; the player's own follows before paint.
applyPalette('dark');

const settingsStore = createSettingsStore(bridge.store);
const store = createClientStore({ settings: loadSettings(settingsStore, currentPageUrl()) });

if (bridge.keepPlaying) startTrayStatusReport(store, bridge.keepPlaying);

const localStorageOrNull = (): Storage | null => {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
};

const screen = storeScreen(store);
const restart = idleRealmRestart;
const autoSignIn = idleAutoSignIn();
const connection = new GameConnection({
  socket: bridge.socket,
  store: bridge.store,
  screen,
  resume: handshakeResumeFor(restart),
});
routeAnswers(connection, (answer) => autoSignIn.record(answer));
const pager = new ScoreboardPager(connection, screen);
const notifier = new UpdateNotifier(bridge, screen);

// The realm's switch line is recorded here and carried out by the dispatcher; the sign-in key
// store takes this place once there is one.
const signIn = createSwitchRecorder();

// The router and the story log share the store's look, so story lines append in place.
const { routeLine, storyLog } = createStoryRouting({
  store,
  notifier,
  siteOrigin: site.origin,
  clientVersion: Protocol.clientVersion,
  realm: () => connection.realm,
  signIn,
  staffFlag: createStaffFlag(localStorageOrNull, () => connection.applyStaffRealmRule()),
  openExternal: (url) => bridge.openExternal(url),
  mention: createMentionEffects(),
});
const dispatcher = createPacketDispatcher({
  store,
  connection,
  scoreboard: pager,
  notifier,
  routeLine,
  restart,
  autoSignIn,
  signIn,
  story: storyLog,
});

const reload = () => window.location.reload();

const services: ScreenServices = {
  ...defaultServices,
  sendAnswer,
  sendCancel: () => connection.sendCancel(),
  sendChat: (text) => connection.sendChat(text),
  sendExamine: (name) => connection.sendExamine(name),
  shareCard: (id) => storyLog.share(id),
  scoreboard: pager,
  openExternal: (url) => bridge.openExternal(url),
  reload,
  updates: bridge,
  siteOrigin: site.origin,
  isStaff: () => localStorageOrNull()?.getItem('talvane.realms') === 'staff',
  switchRealm: (realm) => {
    const settings = (settingsStore.get('settings') ?? {}) as Settings;
    settingsStore.set('settings', { ...settings, realm });
    reload();
  },
  continueAs: () => reload(),
};

// The sign-in plan of the key store comes first where there is one; this build has none yet.
function startGame(): void {
  connectDispatcher(connection, dispatcher, restart);
  notifier.connect();
}

// The game starts once the first frame is on screen: connecting, the handshake's device
// fingerprint and the update check would otherwise hold that frame back.
const startAfterFirstFrame = () => nextFrame((next) => setTimeout(next, 0))(startGame);

settleViewport(window);
lockPortraitWhenInstalled(window);
if (isTestSite(window.location.hostname, site.realmHosts.test)) markDevServer(document);

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <Provider store={store}>
      <PlayScreen services={services} onFirstShow={startAfterFirstFrame} />
    </Provider>,
  );
  reportFirstPaint();
}
