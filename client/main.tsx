import { createRoot } from 'react-dom/client';
import { StartPage } from './StartPage.tsx';
import { reportFirstPaint } from './first-paint.ts';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(<StartPage />);
  reportFirstPaint();
}
