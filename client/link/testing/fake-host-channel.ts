import type { HostChannel, HostEventHandler } from '../host-channel.ts';

/** A host that records every command and answers from a table; events are sent by the test. */
export class FakeHostChannel implements HostChannel {
  readonly available = true;
  readonly calls: Array<{ command: string; args: Record<string, unknown> }> = [];
  readonly listeners = new Map<string, HostEventHandler[]>();
  answers: Record<string, (args: Record<string, unknown>) => unknown> = {};
  listenFails = false;

  invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
    this.calls.push({ command, args });
    const answer = this.answers[command];
    if (!answer) return Promise.resolve(null as T);
    try {
      return Promise.resolve(answer(args) as T);
    } catch (error) {
      return Promise.reject(error);
    }
  }

  listen(event: string, handler: HostEventHandler): Promise<() => void> {
    if (this.listenFails) return Promise.reject(new Error('no events'));
    const list = this.listeners.get(event) ?? [];
    list.push(handler);
    this.listeners.set(event, list);
    return Promise.resolve(() => list.splice(list.indexOf(handler), 1));
  }

  emit(event: string, payload: unknown = null): void {
    for (const handler of this.listeners.get(event) ?? []) handler(payload);
  }

  commands(): string[] {
    return this.calls.map((c) => c.command);
  }
}
