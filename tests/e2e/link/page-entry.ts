// The page under test: the game link alone, driven from the test through `window.linkTest`.
import { createGameSocket, type GameSocket } from '../../../client/link/game-socket.ts';
import { PacketReader } from '../../../client/link/packet-reader.ts';
import { GameConnection } from '../../../client/link/game-connection.ts';
import { installHostBridge } from '../../../client/link/host-bridge.ts';
import { Protocol } from '../../../client/link/constants.ts';
import { arrivalText } from '../../../client/link/paced-data.ts';

interface Hosts {
  main: string;
  test: string;
}

/** Stands in for the network coming back: every outage is retried at once, not after a wait. */
function retryOutagesAtOnce(): void {
  new MutationObserver(() => {
    if (document.getElementById('talvane-reconnecting')) window.dispatchEvent(new Event('online'));
  }).observe(document.body, { childList: true });
}

async function sha256(pieces: string[]): Promise<string> {
  const bytes = new TextEncoder().encode(pieces.join(''));
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return [...digest].map((b) => b.toString(16).padStart(2, '0')).join('');
}

let socket: GameSocket | null = null;

const linkTest = {
  /** Reads a whole story stream; settles when the relay ends the game. */
  async readStory(relayBase: string, hosts: Hosts) {
    retryOutagesAtOnce();
    socket = createGameSocket({ baseUrl: () => relayBase, realmHosts: hosts });
    const pieces: string[] = [];
    const reader = new PacketReader();
    let packets = 0;
    let lastLine = '';
    const ended = new Promise<string>((resolve) => {
      socket!.onClose(() => resolve('close'));
      socket!.onError(() => resolve('error'));
    });
    socket.onData((arrival) => {
      const text = arrivalText(arrival);
      pieces.push(text);
      for (const p of reader.push(text)) {
        packets++;
        if (p.type === Protocol.WRITE_LINE_PACKET) lastLine = p.args[0];
      }
    });
    socket.connect({ host: hosts.main, port: Protocol.PORT });
    const how = await ended;
    return { how, packets, lastLine, sha256: await sha256(pieces) };
  },

  connect(relayBase: string, hosts: Hosts): void {
    socket = createGameSocket({ baseUrl: () => relayBase, realmHosts: hosts });
    socket.onError(() => document.body.setAttribute('data-link-error', '1'));
    socket.connect({ host: hosts.main, port: Protocol.PORT });
  },

  write(texts: string[]): void {
    for (const text of texts) socket!.write(text);
  },

  /** The client's side of a handshake and pings, through the real bridge and game connection. */
  play(hosts: Hosts): Promise<string[]> {
    const bridge = installHostBridge();
    const dialogs: string[] = [];
    const connection = new GameConnection({
      socket: bridge.socket,
      store: bridge.store,
      realmHosts: hosts,
      screen: { openDialog: (kind) => dialogs.push(kind), currentDialog: () => dialogs.at(-1) ?? null, clearCharacter() {} },
    });
    const reader = new PacketReader();
    const seen: string[] = [];
    return new Promise((resolve) => {
      connection.connect((arrival) => {
        for (const p of reader.push(arrivalText(arrival))) {
          seen.push(p.type === Protocol.ERROR_PACKET ? `error: ${p.args[0]}` : String(p.type));
          connection.checkPingGap(p.type);
          if (p.type === Protocol.HANDSHAKE_PACKET) void connection.sendHandshakeAnswer();
          connection.replyToPing(p.type);
        }
      });
      const done = () => resolve([...seen, ...dialogs.map((d) => `dialog: ${d}`)]);
      bridge.socket.onClose(() => {
        dialogs.push('closed');
        done();
      });
      bridge.socket.onError(() => {
        dialogs.push('failed');
        done();
      });
    });
  },
};

(window as unknown as { linkTest: typeof linkTest }).linkTest = linkTest;
