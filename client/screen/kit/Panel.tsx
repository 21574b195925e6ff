import type { CSSProperties, ReactNode } from 'react';

export interface PanelProps {
  title?: ReactNode;
  /** An icon-font glyph class such as `ra-player`; also names the panel (`panel-ra-player`). */
  icon?: string;
  /** Shown at the right end of the title row. */
  right?: ReactNode;
  className?: string;
  style?: CSSProperties;
  children?: ReactNode;
  /** The region's name for assistive technology when there is no title. */
  label?: string;
}

/** The framed, titled box every region of the modern screen sits in. */
export function Panel({ title, icon, right, className, style, children, label }: PanelProps) {
  const classes = ['modern-panel'];
  if (icon) classes.push(`panel-${icon}`);
  if (className) classes.push(className);
  const hasTitle = title !== undefined && title !== null && title !== '';
  return (
    <section className={classes.join(' ')} style={style} aria-label={hasTitle ? undefined : label}>
      {(hasTitle || right) && (
        <div className="panel-head">
          <h2 className="panel-title">
            {icon && <i className={`ra ${icon}`} aria-hidden="true" />}
            {hasTitle && <span>{title}</span>}
          </h2>
          {right && <div className="panel-right">{right}</div>}
        </div>
      )}
      <div className="panel-body">{children}</div>
    </section>
  );
}
