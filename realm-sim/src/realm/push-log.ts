// Every request that reaches the push service, so a test can show that a build without alerts
// never asks for one.
import type { World } from './world.ts';

export interface PushRequest {
  method: string;
  path: string;
  at: number;
}

const logs = new WeakMap<World, PushRequest[]>();

export function pushRequests(world: World): PushRequest[] {
  let log = logs.get(world);
  if (!log) logs.set(world, (log = []));
  return log;
}

export function recordPushRequest(world: World, method: string, path: string): void {
  if (path.startsWith('/web-client/push/')) pushRequests(world).push({ method, path, at: Date.now() });
}
