import { appVersion, site } from './link/site.ts';

export function StartPage() {
  return (
    <main
      style={{
        display: 'flex',
        flexDirection: 'column',
        alignItems: 'center',
        justifyContent: 'center',
        height: '100%',
        fontFamily: 'Georgia, serif',
      }}
    >
      <h1 style={{ color: '#d8b25a', letterSpacing: '0.08em', margin: 0 }}>Talvane</h1>
      <p style={{ opacity: 0.7 }}>
        Version {appVersion} · {site.kind === 'development' ? 'local realm' : 'online'}
      </p>
    </main>
  );
}
