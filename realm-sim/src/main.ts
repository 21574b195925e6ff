import { createInterface } from 'node:readline';
import { parseArgs } from 'node:util';
import { faultCommand } from './realm/keep-faults.ts';
import { siteConfig } from '../../tools/site-config.ts';
import { startRealmSim, type Scenario } from './index.ts';

const dev = siteConfig('development');

const USAGE = `Usage: npm run realm -- [--port 8043] [--realm-port 43302] [--scenario adventure|story] [--megabytes 10] [--ravens 0] [--client-dir build/client] [--quiet]`;

function fail(msg: string): never {
  console.error(`realm-sim: ${msg}\n${USAGE}`);
  process.exit(2);
}

function portArg(name: string, text: string | undefined, fallback: number): number {
  if (text === undefined) return fallback;
  const n = Number(text);
  if (!/^\d{1,5}$/.test(text) || n > 65535) fail(`--${name} must be a port number from 0 to 65535, not "${text}"`);
  return n;
}

let args;
try {
  args = parseArgs({
    options: {
      port: { type: 'string' },
      'realm-port': { type: 'string' },
      scenario: { type: 'string', default: 'adventure' },
      megabytes: { type: 'string', default: '10' },
      ravens: { type: 'string', default: '0' },
      'client-dir': { type: 'string' },
      quiet: { type: 'boolean', default: false },
      help: { type: 'boolean', default: false },
    },
  }).values;
} catch (err) {
  fail((err as Error).message);
}
if (args.help) {
  console.log(USAGE);
  process.exit(0);
}

let scenario: Scenario;
if (args.scenario === 'adventure') scenario = 'adventure';
else if (args.scenario === 'story') {
  const mb = Number(args.megabytes);
  if (!(mb > 0 && mb <= 1024)) fail(`--megabytes must be a number from 0 to 1024, not "${args.megabytes}"`);
  scenario = { story: { seed: 1, bytes: Math.round(mb * 1024 * 1024) } };
} else fail(`unknown scenario "${args.scenario}"`);

if (!/^\d{1,6}$/.test(args.ravens)) fail(`--ravens must be a whole number of ravens from 0 to 999999, not "${args.ravens}"`);

const sim = await startRealmSim({
  httpPort: portArg('port', args.port, Number(new URL(dev.origin).port)),
  realmPort: portArg('realm-port', args['realm-port'], dev.port),
  clientDir: args['client-dir'],
  scenario,
  quiet: args.quiet,
  inboxRavens: Number(args.ravens),
}).catch((err: NodeJS.ErrnoException) => {
  if (err.code === 'EADDRINUSE') fail(`a port is already in use (${err.message}); is another realm running?`);
  throw err;
});
console.log(`realm-sim: web site and relay at ${sim.httpOrigin}, realm on loopback port ${sim.realmPort}, scenario ${args.scenario}`);

// Fault commands typed here reach the running realm, as they do from realm chat ("/fault help").
if (!args.quiet) {
  console.log('realm-sim: type "/restart" or "/fault help" here to try the realm\'s faults');
  createInterface({ input: process.stdin, terminal: false }).on('line', (text) => {
    if (text.trim() === '') return;
    for (const reply of faultCommand(sim.world, text.startsWith('/') ? text : `/${text}`) ?? ['Fault commands begin /restart or /fault.']) console.log(`realm-sim: ${reply}`);
  });
}

let closing = false;
for (const sig of ['SIGINT', 'SIGTERM'] as const) {
  process.on(sig, () => {
    if (closing) process.exit(1);
    closing = true;
    console.log(`realm-sim: ${sig}, closing`);
    const force = setTimeout(() => process.exit(1), 3000);
    force.unref();
    void sim.close().then(() => process.exit(0));
  });
}
