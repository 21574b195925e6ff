// The alerts service worker. It caches nothing: the game always loads fresh. It shows the push
// service's alerts and brings the game forward when one is clicked.
/* eslint-env serviceworker */

self.addEventListener('install', () => {
  self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

function text(value, fallback) {
  return typeof value === 'string' ? value : fallback;
}

// A message the push service did not shape as expected (not JSON, JSON null, an array, a title
// that is not text) still shows an alert with the defaults rather than breaking the worker.
function alertOf(data) {
  if (!data) return { title: 'Talvane', body: '', tag: 'talvane', category: '' };
  let message;
  try {
    message = data.json();
  } catch {
    return { title: 'Talvane', body: data.text(), tag: 'talvane', category: '' };
  }
  const fields = typeof message === 'object' && message !== null && !Array.isArray(message) ? message : {};
  return {
    title: text(fields.title, 'Talvane'),
    body: text(fields.body, ''),
    tag: text(fields.tag, 'talvane'),
    category: text(fields.category, ''),
  };
}

self.addEventListener('push', (event) => {
  const alert = alertOf(event.data);
  event.waitUntil(
    self.registration.showNotification(alert.title, {
      body: alert.body,
      tag: alert.tag,
      icon: 'icons/icon-192.png',
      badge: 'icons/icon-192.png',
      data: { category: alert.category },
    }),
  );
});

self.addEventListener('notificationclick', (event) => {
  event.notification.close();
  event.waitUntil(
    self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((windows) => {
      for (const client of windows) {
        if (client.url.includes('/web-client/') && 'focus' in client) return client.focus();
      }
      return self.clients.openWindow('./');
    }),
  );
});
