import type { UpdateMembers } from './host-bridge.ts';

export interface NotifierBridge extends Partial<Pick<UpdateMembers, 'onUpdateRequired' | 'onUpdateAvailable'>> {
  sendActionIndicator(): void;
}

export interface DialogOpener {
  openDialog(kind: string, data: unknown): void;
}

/** Turns the host's update notices into dialogs, and asks for attention when unfocused. */
export class UpdateNotifier {
  constructor(
    private readonly bridge: NotifierBridge,
    private readonly screen: DialogOpener,
    private readonly doc: Document = document,
  ) {}

  connect(): void {
    // A bridge built without the updater has no update members: there is nothing to register.
    this.bridge.onUpdateRequired?.(() => this.screen.openDialog('updateRequired', null));
    this.bridge.onUpdateAvailable?.(() => this.screen.openDialog('updateAvailable', null));
  }

  sendActionIndicator(): void {
    if (!this.doc.hasFocus()) this.bridge.sendActionIndicator();
  }
}
