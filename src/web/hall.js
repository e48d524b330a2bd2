// The hall of fame in the page, when the site that serves the page has one
// (zeb-hall serve answers api/top): the board of the best runs, each one a
// link that plays its recording here (?hall-run=ID), and, when a run ends,
// the offer to submit it. Served as plain static files, the page asks
// api/top, gets no board, and shows nothing of this.
//
// page.js calls window.zebHall.start(startRun) in place of its first run
// and window.zebHall.runEnded(result, module) at the end of each; module.js
// hands the run's HS.DAT (zebStartTable) and plays a hall run beside the
// entry's own table (zebHallTable), the player's left as it is.
(function() {
'use strict';

var hall = {available: false};
window.zebHall = hall;
var params = new URLSearchParams(location.search);

function json(response) {
    var type = response.headers.get('Content-Type') || '';
    if (type.indexOf('application/json') !== 0) throw 'no hall here';
    return response.json().then(function(body) {
        if (!response.ok) throw (body && body.error) || response.status + ' ' + response.statusText;
        return body;
    });
}

function element(tag, text, parent) {
    var e = document.createElement(tag);
    if (text !== undefined) e.textContent = text;  // never markup: names are shown as written
    if (parent) parent.appendChild(e);
    return e;
}

function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
    return btoa(text);
}

function bytesOf(base64Text) {
    var text = atob(base64Text);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    return bytes;
}

// ---- the board ----

var panel = element('div');
panel.id = 'hall';
panel.hidden = true;
panel.style.cssText = 'position: fixed; right: 1em; bottom: 3em; background: rgba(0, 0, 0, .9);' +
    'border: 1px solid #444; padding: .5em 1em; max-height: 70%; overflow: auto; z-index: 2;';

function showBoard(rows) {
    panel.textContent = '';
    element('h2', 'Hall of fame', panel).style.cssText =
        'color: #5ff; font-size: 1.1em; margin: 0;';
    var table = element('table', undefined, panel);
    var head = element('tr', undefined, table);
    ['', 'name', 'score', 'level', 'date'].forEach(function(t) { element('th', t, head); });
    rows.forEach(function(row) {
        var tr = element('tr', undefined, table);
        tr.setAttribute('data-zeb-hall-entry', row.id);
        element('td', String(row.rank), tr);
        var link = element('a', row.name, element('td', undefined, tr));
        link.href = '?hall-run=' + encodeURIComponent(row.id);
        link.title = 'watch this run';
        element('td', String(row.score), tr);
        element('td', String(row.level), tr);
        element('td', row.date, tr);
    });
    if (rows.length === 0) element('p', 'No runs yet: be the first.', panel);
}

function loadBoard() {
    return fetch('api/top?n=10', {cache: 'no-cache'})
        .then(json)
        .then(function(rows) {
            if (!Array.isArray(rows)) return;
            showBoard(rows);
            if (!hall.available) {
                hall.available = true;
                var bar = document.getElementById('bar');
                var button = element('button', 'hall of fame', bar);
                button.id = 'hall-button';
                button.addEventListener('click', function() {
                    button.blur();
                    panel.hidden = !panel.hidden;
                });
                document.body.appendChild(panel);
            }
        })
        .catch(function() {});
}

// ---- the offer at a run's end ----

function offer(result, module) {
    var end = document.getElementById('end');
    var old = document.getElementById('hall-offer');
    if (old) old.remove();
    if (!end || !result.record) return;
    var box = element('form', undefined, end);
    box.id = 'hall-offer';
    element(
        'p',
        'Submit this run to the hall of fame? Its games are replayed there and the best ' +
            'score counts.',
        box);
    var name = element('input', undefined, box);
    name.maxLength = 10;
    name.placeholder = 'your name';
    name.setAttribute('aria-label', 'your name, 1 to 10 characters');
    var send = element('button', 'submit', box);
    var said = element('p', '', box);
    var table = module && module.zebStartTable ? base64(module.zebStartTable) : null;
    box.addEventListener('submit', function(event) {
        event.preventDefault();
        var text = name.value.trim();
        if (!/^[ -~]{1,10}$/.test(text) || /[<>&"'`]/.test(text)) {
            said.textContent = 'A name is 1 to 10 letters, digits, spaces or punctuation.';
            return;
        }
        send.disabled = true;
        said.textContent = 'Replaying your run...';
        var body = {name: text, recording: result.record};
        if (table !== null) body.table = table;
        fetch('api/runs', {
            method: 'POST',
            headers: {'Content-Type': 'application/json'},
            body: JSON.stringify(body)
        })
            .then(json)
            .then(
                function(entry) {
                    said.textContent = 'In the hall with ' + entry.score + ' points.';
                    name.disabled = true;
                    loadBoard();
                    panel.hidden = false;
                },
                function(why) {
                    said.textContent = 'Not taken: ' + why;
                    send.disabled = false;
                });
    });
}

hall.runEnded = function(result, module) {
    if (hall.available && !result.stopped && result.status === 0) offer(result, module);
};

// The first run: the entry named by ?hall-run=ID, or the page's own.
hall.start = function(startRun) {
    loadBoard();
    var id = params.get('hall-run');
    if (id === null) {
        startRun(null);
        return;
    }
    fetch('api/runs/' + encodeURIComponent(id), {cache: 'no-cache'})
        .then(json)
        .then(
            function(entry) {
                startRun({
                    name: 'hall-run-' + entry.id + '.zs',
                    text: entry.recording,
                    table: entry.table ? bytesOf(entry.table) : null
                });
            },
            function() { startRun(null); });
};
})();
