import { Select, Switch, Tab, TabList, TabPanel, TabPanels, Tabs } from '@chakra-ui/react';
import { useId, useState, type ReactNode } from 'react';
import { useDispatch, useSelector } from 'react-redux';
import {
  appearanceOf,
  equipmentIconsOf,
  realmOf,
  uiStyleOf,
  updateSettings,
  type ClientState,
  type Settings,
} from '../../state/index.ts';
import { APPEARANCE_CHOICES } from '../kit/index.ts';
import { ModalFrame } from '../kit/ModalFrame.tsx';
import { useServices } from '../kit/services.tsx';
import { AlertsSection } from '../../realm/alerts/AlertsSection.tsx';
import { SavedAccountsRow, StaySignedInRow, keepsSignInKeys } from '../../accounts/views.ts';
import { closeCornerWindow, useCornerWindow } from './corner-windows.ts';
import { useSettingsAccess } from './settings-access.tsx';
import {
  clampTab,
  rememberTab,
  rememberedTab,
  saveNeedsReload,
  settingsTabs,
  withImmediate,
  type SettingsTab,
} from './settings-model.ts';
import './settings.css';

const STYLE_CHOICES = [
  { value: 'modern', label: 'Modern' },
  { value: 'legacy', label: 'Legacy' },
  { value: 'terminal', label: 'Terminal (Unix)' },
  { value: 'java', label: 'Java (tClient)' },
  { value: 'original', label: 'Original Talvane (1985)' },
];

const KEEP_PLAYING_OFF = 'Closing the window quits the app and leaves the realm.';
const KEEP_PLAYING_ON =
  'Closing the window hides it and your character stays in the realm (idle ten minutes, it steps away). ' +
  'The Talvane icon in the menu bar or tray, or the Dock, brings it back. Quitting the app leaves the realm.';

interface Choice {
  value: string;
  label: string;
}

function ChoiceField(props: { label: string; value: string; choices: readonly Choice[]; hint: string; onChange: (value: string) => void }) {
  const id = useId();
  return (
    <div className="settings-field">
      <label className="settings-field-label" htmlFor={id}>
        {props.label}
      </label>
      <Select id={id} size="sm" mt={1} value={props.value} onChange={(event) => props.onChange(event.target.value)}>
        {props.choices.map((choice) => (
          <option key={choice.value} value={choice.value}>
            {choice.label}
          </option>
        ))}
      </Select>
      <div className="settings-hint">{props.hint}</div>
    </div>
  );
}

function SwitchField(props: { label: string; on: boolean; hint: string; onChange: (on: boolean) => void }) {
  const id = useId();
  return (
    <div className="settings-field">
      <div className="settings-switch-row">
        <label className="settings-field-label" htmlFor={id}>
          {props.label}
        </label>
        <Switch id={id} isChecked={props.on} onChange={(event) => props.onChange(event.target.checked)} />
      </div>
      <div className="settings-hint">{props.hint}</div>
    </div>
  );
}

const on = (settings: Settings, field: string) => settings[field] !== false;

type Change = (field: string, value: unknown) => void;

function LookPage({ copy, immediate, onSave }: { copy: Settings; immediate: Change; onSave: Change }) {
  const style = uiStyleOf(copy);
  const appearance = appearanceOf(copy);
  const note = APPEARANCE_CHOICES.find((choice) => choice.value === appearance);
  return (
    <div className="settings-page">
      <ChoiceField label="Style" value={style} choices={STYLE_CHOICES} hint="How the whole game is laid out." onChange={(v) => immediate('uiStyle', v)} />
      {style === 'modern' && (
        <ChoiceField
          label="Appearance"
          value={appearance}
          choices={APPEARANCE_CHOICES.map((c) => ({ value: c.value, label: c.label + ('suffix' in c ? c.suffix : '') }))}
          hint={note && 'note' in note ? note.note : 'Colours and touches for the Modern style.'}
          onChange={(v) => immediate('appearance', v)}
        />
      )}
      {style === 'original' && (
        <ChoiceField
          label="Screen"
          value={copy.originalAmber === true ? 'amber' : 'green'}
          choices={[
            { value: 'green', label: 'Green phosphor' },
            { value: 'amber', label: 'Amber' },
          ]}
          hint="The colour of the old terminal's glow."
          onChange={(v) => immediate('originalAmber', v === 'amber')}
        />
      )}
      {style === 'legacy' && (
        <ChoiceField
          label="Equipment icons"
          value={equipmentIconsOf(copy)}
          choices={[
            { value: 'modern', label: 'Modern' },
            { value: 'classic', label: 'Classic' },
          ]}
          hint="The pictures in the equipment panel."
          onChange={(v) => onSave('equipmentIcons', v)}
        />
      )}
      {style === 'modern' && (
        <SwitchField
          label="Story cards"
          on={on(copy, 'storyCards')}
          hint="Encounters, fights and finds as cards in the story. Off: plain text."
          onChange={(v) => immediate('storyCards', v)}
        />
      )}
      {style === 'modern' && on(copy, 'storyCards') && (
        <SwitchField
          label="Pictures"
          on={on(copy, 'monsterPortraits')}
          hint="The monster's portrait on its card, and the people you meet."
          onChange={(v) => immediate('monsterPortraits', v)}
        />
      )}
    </div>
  );
}

function SoundPage({ copy, immediate }: { copy: Settings; immediate: Change }) {
  return (
    <div className="settings-page">
      <SwitchField
        label="Mention sound"
        on={on(copy, 'mentionSound')}
        hint="A soft ping when someone writes @YourName in chat."
        onChange={(v) => immediate('mentionSound', v)}
      />
      <AlertsSection />
    </div>
  );
}

function WeatherPage({ copy, immediate }: { copy: Settings; immediate: Change }) {
  return (
    <div className="settings-page">
      <SwitchField
        label="Weather"
        on={on(copy, 'weather')}
        hint="Snow, rain, storms and the like drift across the game when the realm has them, and its moments, such as fireworks. Never on devices set to reduce motion."
        onChange={(v) => immediate('weather', v)}
      />
      <SwitchField
        label="Lightning and flashes"
        on={on(copy, 'flashes')}
        hint="Lightning strikes and bright flashes. Turn these off if flashing light bothers you."
        onChange={(v) => immediate('flashes', v)}
      />
    </div>
  );
}

function LastPage({ copy, onSave, staff }: { copy: Settings; onSave: Change; staff: boolean }) {
  const { store } = useSettingsAccess();
  const legacy = uiStyleOf(copy) === 'legacy';
  return (
    <div className="settings-page">
      {legacy && <SavedAccountsRow store={store} />}
      {staff && (
        <ChoiceField
          label="Realm"
          value={realmOf(copy)}
          choices={[
            { value: 'main', label: 'Main' },
            { value: 'test', label: 'Test' },
          ]}
          hint="Which realm this device plays."
          onChange={(v) => onSave('realm', v)}
        />
      )}
    </div>
  );
}

const selectSettings = (s: ClientState) => s.settings;

/** The open dialog: its copy is made when it opens and follows only its own edits. */
function SettingsWindow({ onClose }: { onClose: () => void }) {
  const applied = useSelector(selectSettings);
  const dispatch = useDispatch();
  const { store, keepPlayingOffered } = useSettingsAccess();
  const services = useServices();
  const [copy, setCopy] = useState<Settings>(() => ({ ...applied, uiStyle: uiStyleOf(applied) }));
  const [chosen, setChosen] = useState(rememberedTab);
  const [staff] = useState(() => services.isStaff());
  const [keepsKeys] = useState(keepsSignInKeys);

  const tabs = settingsTabs({ style: uiStyleOf(copy), staff, keepsSignInKeys: keepsKeys, keepPlayingOffered });
  const index = clampTab(chosen, tabs.length);

  const immediate: Change = (field, value) => {
    const next = withImmediate(applied, field, value);
    store.set('settings', next);
    dispatch(updateSettings(next));
    setCopy((c) => ({ ...c, [field]: value }));
  };
  const onSave: Change = (field, value) => setCopy((c) => ({ ...c, [field]: value }));

  const save = () => {
    const reload = saveNeedsReload(applied, copy);
    store.set('settings', copy);
    if (reload) {
      services.reload();
      return;
    }
    dispatch(updateSettings(copy));
    onClose();
  };

  const page = (tab: SettingsTab): ReactNode => {
    switch (tab) {
      case 'Look':
        return <LookPage copy={copy} immediate={immediate} onSave={onSave} />;
      case 'Sound':
        return <SoundPage copy={copy} immediate={immediate} />;
      case 'Weather':
        return <WeatherPage copy={copy} immediate={immediate} />;
      case 'Device':
        return (
          <div className="settings-page">
            {keepPlayingOffered && (
              <SwitchField
                label="Keep playing when the window is closed"
                on={on(copy, 'keepPlaying')}
                hint={on(copy, 'keepPlaying') ? KEEP_PLAYING_ON : KEEP_PLAYING_OFF}
                onChange={(v) => immediate('keepPlaying', v)}
              />
            )}
            {keepsKeys && <StaySignedInRow />}
          </div>
        );
      default:
        return <LastPage copy={copy} onSave={onSave} staff={staff} />;
    }
  };

  return (
    <ModalFrame
      isOpen
      onClose={onClose}
      onSave={save}
      title="Settings"
      isCentered
      scrollBehavior="inside"
      contentProps={{ 'data-testid': 'settings-dialog', className: 'modal-frame settings-dialog' }}
    >
      <Tabs
        index={index}
        onChange={(next) => {
          setChosen(next);
          rememberTab(next);
        }}
        isLazy
        lazyBehavior="keepMounted"
        variant="unstyled"
      >
        <TabList className="settings-tabs">
          {tabs.map((tab) => (
            <Tab key={tab} className="settings-tab">
              {tab}
            </Tab>
          ))}
        </TabList>
        <TabPanels>
          {tabs.map((tab) => (
            <TabPanel key={tab} p={0}>
              {page(tab)}
            </TabPanel>
          ))}
        </TabPanels>
      </Tabs>
    </ModalFrame>
  );
}

/** Mounted once in the dialog layer, so a style swap behind it leaves it open. */
export function SettingsDialog() {
  if (useCornerWindow() !== 'settings') return null;
  return <SettingsWindow onClose={closeCornerWindow} />;
}
