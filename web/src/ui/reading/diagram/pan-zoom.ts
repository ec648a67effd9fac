import type { Point } from "../../../base/geometry";
import { onDrag } from "../../input";
import { NATURAL_VIEW, type View, zoomAbout } from "./view";

/** Moves a diagram about inside a frame. Dragging the frame pans it. */
export class PanZoom {
  readonly frame: HTMLElement;
  /** Where `reset` returns to. */
  home = NATURAL_VIEW;
  #view = NATURAL_VIEW;
  readonly #onChange: (view: View) => void;

  constructor(frame: HTMLElement, onChange: (view: View) => void = () => {}) {
    this.frame = frame;
    this.#onChange = onChange;
    let grip: Point = { x: 0, y: 0 };
    onDrag(frame, {
      start: ({ clientX, clientY }) => {
        grip = { x: clientX - this.#view.tx, y: clientY - this.#view.ty };
        frame.classList.add("is-panning");
      },
      move: ({ clientX, clientY }) =>
        this.show({ ...this.#view, tx: clientX - grip.x, ty: clientY - grip.y }),
      end: () => frame.classList.remove("is-panning"),
    });
  }

  get svg(): SVGSVGElement | null {
    return this.frame.querySelector("svg");
  }

  get view(): View {
    return this.#view;
  }

  show(view: View): void {
    this.#view = view;
    const { scale, tx, ty } = view;
    this.svg?.style.setProperty("transform", `translate(${tx}px, ${ty}px) scale(${scale})`);
    this.#onChange(view);
  }

  reset(): void {
    this.show(this.home);
  }

  /** About the frame's centre, unless a point in the frame is given. */
  zoom(factor: number, point?: Point): void {
    const centre = { x: this.frame.clientWidth / 2, y: this.frame.clientHeight / 2 };
    this.show(zoomAbout(this.#view, factor, point ?? centre));
  }
}
