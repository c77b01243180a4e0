// SPDX-License-Identifier: BSD-2-Clause
// The page: shows the game's bytes as a console shows them, sends each
// typed line with LF, echoes it after the prompt, and says how the game
// ended.
const output = document.getElementById("output");
const form = document.getElementById("line-form");
const field = document.getElementById("line");
const ending = document.getElementById("ending");
const again = document.getElementById("again");
const encoder = new TextEncoder();

const WON_LINE = "Chestito ti specheli igrata";

let worker = null;
let decoder = null;
let shown = "";  // the game's own text so far, for the ending

// A console ends a line at CR LF and draws nothing for the CR; a browser
// may draw it (as a blank or a break), so each CR stays in the text, hidden.
function appendGameText(text) {
  const pieces = text.split("\r");
  pieces.forEach((piece, i) => {
    if (i > 0) append("\r", "cr");
    append(piece);
  });
}

function append(text, className) {
  if (text === "") return;
  if (className) {
    const span = document.createElement("span");
    span.className = className;
    span.textContent = text;
    output.append(span);
  } else {
    output.append(document.createTextNode(text));
  }
  field.scrollIntoView({ block: "nearest" });
}

function describe(status) {
  if (status !== 0) return `The game stopped with run-time error ${status} (exit status ${status}).`;
  const lines = shown.split("\r\n").filter((line) => line !== "");
  if (lines.at(-1) === WON_LINE) return "You won! (exit status 0)";
  return "You lost. (exit status 0)";
}

function finish(message) {
  appendGameText(decoder.decode());
  worker.terminate();
  worker = null;
  field.disabled = true;
  document.body.dataset.state = "ended";
  ending.textContent = message;
  again.hidden = false;
  again.focus();
}

function start() {
  output.textContent = "";
  ending.textContent = "";
  again.hidden = true;
  shown = "";
  decoder = new TextDecoder("utf-8");
  document.body.dataset.state = "loading";
  field.value = "";
  field.disabled = false;
  field.focus();
  worker = new Worker(new URL("worker.mjs", import.meta.url), { type: "module" });
  worker.onmessage = ({ data }) => {
    if (data.output) {
      const text = decoder.decode(data.output, { stream: true });
      shown += text;
      appendGameText(text);
    } else if (data.waiting) {
      document.body.dataset.state = "waiting";
      if (document.activeElement !== field) field.focus();
    } else if ("status" in data) {
      finish(describe(data.status));
    } else if (data.failure) {
      finish(`The game could not run: ${data.failure}`);
    }
  };
  worker.onerror = (event) => {
    event.preventDefault();
    finish(`The game could not run: ${event.message ?? "the worker failed"}`);
  };
}

form.addEventListener("submit", (event) => {
  event.preventDefault();
  if (!worker) return;
  const line = field.value;
  field.value = "";
  append(`${line}\n`, "echo");
  document.body.dataset.state = "running";
  worker.postMessage({ line: encoder.encode(`${line}\n`) });
  field.focus();
});

again.addEventListener("click", start);
start();
