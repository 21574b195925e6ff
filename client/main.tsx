// The composition module: creates the page's single instances in order and hands each its
// collaborators. Nothing else in the client creates them.
import 'virtual:icon-font.css';
import { createRoot } from 'react-dom/client';
import { installHostBridge } from './link/index.ts';
import { StartPage } from './StartPage.tsx';
import { reportFirstPaint } from './first-paint.ts';

// The bridge comes first: it creates the game socket and answers the host's leaving request
// even if anything after it fails.
installHostBridge();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(<StartPage />);
  reportFirstPaint();
}
