// When a preview card opens and closes.

import { closest } from "../../../base/dom";
import { Timer } from "../../../base/timer";
import { type AppState, getPaneDocument, subscribe } from "../../../host/store";
import { isStdinDocument } from "../../../host/types";
import { classifyLink } from "../../../render/links";
import { onRendered, paneContainer } from "../../panes";
import { card, cardAnchor, hideCard, initCard, placeAtAnchor, showCard } from "./card";
import { clearPreviewCache, footnotePreview, linkPreview } from "./content";

const DWELL_MS = { link: 500, footnote: 150 };
const LEAVE_MS = 300;

interface Trigger {
  type: keyof typeof DWELL_MS;
  element: HTMLElement;
  href: string;
}

const container = paneContainer("primary");
const dwell = new Timer();
const leave = new Timer();

/** The trigger that is waiting for its delay or its file. */
let pending: Trigger | null = null;

function triggerAt(target: EventTarget | null): Trigger | null {
  const reference = closest(target, "sup.footnote-ref");
  const footnote = reference?.querySelector('a[href^="#fn"]')?.getAttribute("href");
  if (reference && footnote) return { type: "footnote", element: reference, href: footnote };
  const link = closest(target, "a[href]");
  const href = link?.getAttribute("href");
  return link && href && classifyLink(href) === "internal"
    ? { type: "link", element: link, href }
    : null;
}

function contentFor({ type, href }: Trigger): Promise<HTMLElement> | HTMLElement | null {
  if (type === "footnote") return footnotePreview(href.slice(1), container);
  const document = getPaneDocument("primary");
  return document && !isStdinDocument(document) ? linkPreview(href, document.root) : null;
}

function cancelPending(): void {
  dwell.cancel();
  pending = null;
}

function hide(): void {
  cancelPending();
  leave.cancel();
  hideCard();
}

function schedule(trigger: Trigger, delayMs: number): void {
  leave.cancel();
  if (trigger.element === cardAnchor()) return;
  hide();
  pending = trigger;
  dwell.start(delayMs, async () => {
    const content = await contentFor(trigger);
    if (pending !== trigger) return;
    pending = null;
    if (content && trigger.element.isConnected) showCard(trigger.element, content);
  });
}

function startLeaving(): void {
  leave.start(LEAVE_MS, () => {
    const focused = document.activeElement;
    if (!card.contains(focused) && !cardAnchor()?.contains(focused)) hideCard();
  });
}

/** The trigger that the pointer or the focus enters or leaves; none for a move within one. */
function crossedTrigger({ target, relatedTarget }: MouseEvent | FocusEvent): Trigger | null {
  const trigger = triggerAt(target);
  return trigger?.element.contains(relatedTarget as Node | null) ? null : trigger;
}

function handleEnter(event: MouseEvent | FocusEvent): void {
  const trigger = crossedTrigger(event);
  if (!trigger) return;
  if (event instanceof MouseEvent) schedule(trigger, DWELL_MS[trigger.type]);
  // A press gives the link the focus too, but that is on its way to being a click.
  else if (closest(event.target, ":focus-visible")) schedule(trigger, 0);
}

function handleLeave(event: MouseEvent | FocusEvent): void {
  const element = crossedTrigger(event)?.element;
  if (element && element === pending?.element) cancelPending();
  if (element === cardAnchor()) startLeaving();
}

function forgetOnNewDocument(state: AppState, previous: AppState): void {
  const [now, before] = [state, previous].map(({ panes }) => panes.primary.document);
  if (now && now.path === before?.path && now.lastModified === before.lastModified) return;
  clearPreviewCache();
  hide();
}

export function initHoverPreview(): void {
  if (!("showPopover" in card) || !matchMedia("(any-pointer: fine)").matches) return;
  initCard();
  container.addEventListener("pointerover", handleEnter);
  container.addEventListener("focusin", handleEnter);
  container.addEventListener("pointerout", handleLeave);
  container.addEventListener("focusout", handleLeave);
  container.addEventListener("scroll", placeAtAnchor, { passive: true });
  card.addEventListener("pointerenter", () => leave.cancel());
  card.addEventListener("pointerleave", startLeaving);
  onRendered("primary", () => cardAnchor()?.isConnected || hideCard());
  subscribe(forgetOnNewDocument);
}
