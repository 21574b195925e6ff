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
  type HostChannel,
  installHostBridge,
  createUpdateMembers,
  UPDATE_NOTICE_PATH,
  afterFirstPaint,
  reportFirstPaint,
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
  keepInPlay,
  loadSettings,
  startTrayStatusReport,
  storeScreen,
  connectDispatcher,
  type Settings,
} from './state/index.ts';
import { createMentionEffects, createStaffFlag, createStoryRouting } from './state/lines/index.ts';
import { accountPicker, createSignInKeyStore, registerPageSignIn, startSignedIn } from './accounts/index.ts';
import { applyPalette } from './screen/kit/index.ts';
import {
  PlayScreen,
  defaultServices,
  isTestSite,
  lockPortraitWhenInstalled,
  markDevServer,
  settleViewport,
  SettingsAccessProvider,
  type ScreenServices,
} from './screen/index.ts';
import { pageAlertsFor } from './realm/alerts/index.ts';


// The bridge comes first: it creates the game socket and answers the host's leaving request
// even if anything after it fails. In a plain browser the page is served by the game's site
// itself, so its relay is on the page's own origin.
const hostPresent = createHostChannel(window).available;
const inBrowser = !hostPresent && /^https?:$/.test(window.location.protocol);
// The same holds for the site's own pages and data (portraits, the sky, the notices).
const siteOrigin = inBrowser ? window.location.origin : site.origin;
const bridge = installHostBridge({
  ...(inBrowser ? { relayBase: () => relayBaseFor(window.location.origin) } : {}),
  // Only the desktop updates itself: a page in a plain browser is the site's newest already.
  ...(hostPresent ? { updates: (channel: HostChannel) => createUpdateMembers(channel, { noticeUrl: site.origin + UPDATE_NOTICE_PATH }) } : {}),
});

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

// The bridge's key members exist in a plain browser too, where every call fails: only a host
// keeps accounts. The store must exist before the router, which reads its collaborators once.
const signIn = createSignInKeyStore(
  hostPresent ? { listStore: bridge.signinKeys, keyStore: bridge.signinKey, ask: accountPicker.ask } : {},
);

const screen = storeScreen(store);
const reload = () => window.location.reload();
// The connection and the dispatcher are made after these and reach them only once the game runs.
const keep = keepInPlay({
  store,
  document,
  sendChat: (text) => connection.sendChat(text),
  sendResponse: (answer) => connection.sendResponse(answer),
  reload,
});
const { restart, autoSignIn, away } = keep;
const connection = new GameConnection({
  socket: bridge.socket,
  store: bridge.store,
  screen,
  resume: handshakeResumeFor(restart),
  signinKey: (realm) => signIn.keyFor(realm),
});
registerPageSignIn({ keyStore: signIn, realm: () => connection.realm });
routeAnswers(connection, (answer) => autoSignIn.record(answer));
const pager = new ScoreboardPager(connection, screen);
const notifier = new UpdateNotifier(bridge, screen);

// The router and the story log share the store's look, so story lines append in place.
const { routeLine, storyLog } = createStoryRouting({
  store,
  notifier,
  siteOrigin,
  clientVersion: Protocol.clientVersion,
  realm: () => connection.realm,
  signIn,
  restart,
  away,
  staffFlag: createStaffFlag(localStorageOrNull, () => connection.applyStaffRealmRule()),
  openExternal: (url) => bridge.openExternal(url),
  mention: createMentionEffects(),
  alerts: pageAlertsFor(Protocol.clientVersion),
});
const dispatcher = createPacketDispatcher({
  store,
  connection,
  scoreboard: pager,
  notifier,
  routeLine,
  restart,
  autoSignIn,
  stuck: keep.stuck,
  signIn: {
    switching: () => signIn.switching(),
    takeSwitch: () => signIn.takeSwitch(),
    planSwitch: (leaving) => signIn.carryOut(connection.realm ?? '', 'switch', leaving),
    chooseNone: () => signIn.choose(null),
  },
  story: storyLog,
});
restart.bind({ resetReader: () => dispatcher.resetReader(), reconnect: () => connection.reconnect() });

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
  siteOrigin,
  isStaff: () => localStorageOrNull()?.getItem('talvane.realms') === 'staff',
  switchRealm: (realm) => {
    const settings = (settingsStore.get('settings') ?? {}) as Settings;
    settingsStore.set('settings', { ...settings, realm });
    reload();
  },
  keptCharacter: () => away.keptCharacter(),
  continueAs: () => away.resumeAfterReload(),
};

// Where accounts are kept, the plan chooses one before the first handshake offers its key.
function startGame(): void {
  void startSignedIn(signIn, {
    plannedRealm: () => connection.plannedRealm(),
    connect: () => connectDispatcher(connection, dispatcher, restart),
    connectNotifier: () => notifier.connect(),
  });
}

// The game starts once the first frame is on screen: connecting, the handshake's device
// fingerprint and the update check would otherwise hold that frame back.
const startAfterFirstFrame = () => afterFirstPaint(startGame);

settleViewport(window);
lockPortraitWhenInstalled(window);
if (isTestSite(window.location.hostname, site.realmHosts.test)) markDevServer(document);

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <Provider store={store}>
      <SettingsAccessProvider access={{ store: settingsStore, keepPlayingOffered: hostPresent }}>
        <PlayScreen services={services} onFirstShow={startAfterFirstFrame} />
      </SettingsAccessProvider>
    </Provider>,
  );
  reportFirstPaint();
}
